#version 430
// KERNEL_CSMain
//
// One pass of a fish school, one thread per fish, groups of 256. The rules
// are those of the CPU step (obstacles, first four neighbours by index,
// cohesion toward the neighbours and the anchor, plane restriction, predator
// flight, turn and move) except that there is no obstacle look-ahead (the
// kernel is not given the number of steps) and the ramped radius also weights
// separation. Fish read their neighbours while other threads write them, so a
// neighbour may be seen before or after its own move of this pass.
//
// Buffers hold the school's records byte for byte: fish 40 bytes, obstacles
// 28, predators 16 (std430 packs these all-scalar structs without padding).
// Indexes at or past fishesCount are left alone.
layout(local_size_x = 256) in;

struct FishData {
    float px, py, pz;
    float vx, vy, vz;
    float speed;
    float rot_speed;
    float speed_offset;
    float scale;
};
struct CollisionArea {
    float px, py, pz;
    float sx, sy, sz;
    int type;  // 0 box (position = minimum corner), 1 sphere (sx = radius)
};
struct PredatorData {
    float px, py, pz;
    float radius;
};

layout(std430) buffer fishBuffer {
    FishData fishes[];
};
layout(std430) readonly buffer collisionBuffer {
    CollisionArea areas[];
};
layout(std430) readonly buffer predatorsBuffer {
    PredatorData predators[];
};

uniform int movementMode;          // 0 free, 1 plane z = 0, 2 plane y = 0
uniform float deltaTime;
uniform vec4 cohesionScale;        // (unused by these rules)
uniform vec4 target;               // the group anchor
uniform float neighbourDistance;   // the ramped neighbour radius
uniform int fishesCount;
uniform float collisionForce;
uniform int collisionCount;
uniform int predatorsCount;

vec3 Normalize(vec3 v) {
    float m = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 0.00001 ? v / m : vec3(0.0);
}

vec3 Restrict(vec3 v) {
    if (movementMode == 1) v.z = 0.0;
    else if (movementMode == 2) v.y = 0.0;
    return v;
}

void main() {
    uint j = gl_GlobalInvocationID.x;
    if (j >= uint(max(fishesCount, 0))) return;
    FishData f = fishes[j];
    vec3 V = vec3(f.vx, f.vy, f.vz);
    vec3 P = Restrict(vec3(f.px, f.py, f.pz));

    // Obstacles at the fish itself; renormalised after every hit.
    vec3 A = vec3(0.0);
    vec3 L = P;
    for (int k = 0; k < collisionCount; ++k) {
        CollisionArea o = areas[k];
        vec3 op = vec3(o.px, o.py, o.pz);
        vec3 os = vec3(o.sx, o.sy, o.sz);
        if (o.type == 1) {
            vec3 d = L - op;
            if (sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= os.x) A = Normalize(A + d) * collisionForce;
        } else if (o.type == 0) {
            vec3 hi = op + os;
            if (all(lessThanEqual(op, L)) && all(lessThanEqual(L, hi)))
                A = Normalize(A + (L - (op + os * 0.5))) * collisionForce;
        }
    }

    // The first four other fish by index inside the radius.
    vec3 C = target.xyz;
    vec3 Al = vec3(0.0);
    vec3 S = vec3(0.0);
    int n = 1;
    for (int k = 0; k < fishesCount; ++k) {
        if (uint(k) == j) continue;
        FishData o = fishes[k];
        vec3 op = vec3(o.px, o.py, o.pz);
        vec3 D = P - op;
        float d = sqrt(D.x * D.x + D.y * D.y + D.z * D.z);
        if (d < neighbourDistance) {
            C += op;
            Al += vec3(o.vx, o.vy, o.vz);
            if (d != 0.0) S += D * clamp(1.0 - d / neighbourDistance, 0.0, 1.0) / d;
            n += 1;
            if (n > 4) break;
        }
    }

    float inv = 1.0 / float(n);
    vec3 H = Normalize(C * inv - P);
    vec3 N = Restrict(A + ((Al * inv + S) + H));

    for (int k = 0; k < predatorsCount; ++k) {
        PredatorData pr = predators[k];
        vec3 d = P - vec3(pr.px, pr.py, pr.pz);
        if (sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < pr.radius) N += Normalize(d) * f.speed - V;
    }

    vec3 dN = Normalize(N);
    vec3 dO = Normalize(V);
    float t = min(exp(-f.rot_speed * deltaTime), 1.0);
    vec3 vel = dN + (dO - dN) * t;
    vec3 pos = P + vel * (f.speed * deltaTime);
    f.px = pos.x;
    f.py = pos.y;
    f.pz = pos.z;
    f.vx = vel.x;
    f.vy = vel.y;
    f.vz = vel.z;
    fishes[j] = f;
}
