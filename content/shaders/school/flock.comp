#version 430
// KERNEL_CSMain KERNEL_GridBuild
//
// One pass of a fish school: CSMain (one thread per fish, groups of 256)
// steps every fish, reading its neighbours from a uniform grid that
// GridBuild (one group: counts per cell, a prefix sum, a scatter of the fish
// by cell) sorts the fish into, on the passes where the driver finds the
// grid due; the grid serves the passes in between. The rules are those of
// the CPU step (obstacles, first four neighbours by index, cohesion toward
// the neighbours and the anchor, plane restriction, predator flight, turn
// and move) except that there is no obstacle look-ahead (the kernel is not
// given the number of steps), the ramped radius also weights separation, and
// every fish reads the others as they were at the start of the pass.
//
// Neighbours. The first four other fish by index inside the radius are the
// four lowest indexes among the fish in range, so a fish reads the cells its
// radius reaches, keeps the four lowest indexes it meets and sums them in
// index order: what it finds does not depend on the order a cell lists its
// fish in, and its cost follows its neighbourhood, not the school. The cells
// hold the fish where they were at the build, so a search reaches past the
// radius by how far any fish can have swum since (the largest speed the
// build met times the time since, given by the driver); the driver makes the
// cells wider than the radius by some passes' swim. The table is a block of
// cells repeated across space, whose size is the length of gridStarts less
// one (a power of two), and fish of cells that share a slot are told apart
// by the distance test, on their pass-start positions. Two cases read no
// cells:
// - where the cells around a fish are crowded, every fish in index order
//   until four are in range meets them sooner (a dense school, or a radius
//   much wider than the school);
// - a fish whose search box is not a small block of cells (a position or
//   radius that is not finite, a place so far out that float steps exceed
//   the cells, fish that swam further than the cells allow, no grid) runs
//   in index order too.
// Both give the same four. Built with FLOCK_ALL_PAIRS defined, every fish
// tests every other, on the records themselves (the tests compare the two).
//
// The grid (the driver's own buffers, bound to the kernels that use them):
//   gridCounts        uint per slot; filled and zeroed again by GridBuild
//   gridStarts        uint per slot + 1; where each slot's fish begin
//   gridCells         (slot, place in slot) per fish, from the count
//   gridEntries       the index of each fish, by slot
//   gridFish          the pass-start records (a copy the driver makes)
//   gridPositions     the pass-start positions: from GridBuild, or from the
//                     last pass's CSMain, which leaves them in
//   gridNextPositions for the next pass (the driver swaps the two)
//   gridInfo          where the cells lie and how long since the build (the
//                     driver's), the build's largest speed and fish count
//
// Buffers hold the school's records byte for byte: fish 40 bytes, obstacles
// 28, predators 16 (std430 packs these all-scalar structs without padding).
// Indexes at or past fishesCount are left alone.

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
#ifdef KERNEL_GridBuild
#define GRID coherent
#else
#define GRID
#endif
#define kBuildThreads 1024u
layout(std430) GRID buffer gridCounts {
    uint counts[];
};
layout(std430) GRID buffer gridStarts {
    uint starts[];
};
layout(std430) GRID buffer gridCells {
    uvec2 cells[];
};
layout(std430) GRID buffer gridEntries {
    uint entries[];  // fish indexes
};
layout(std430) readonly buffer gridFish {
    FishData byIndex[];  // the pass-start records
};
layout(std430) GRID buffer gridPositions {
    vec4 positions[];  // the pass-start positions, xyz
};
layout(std430) writeonly buffer gridNextPositions {
    vec4 nextPositions[];  // where CSMain leaves each fish for the next pass
};
layout(std430) GRID buffer gridInfo {
    vec4 gridPlace;     // xyz where cell (0, 0, 0) begins, w the cells' size
    vec4 gridDrift;     // x the time fish have moved since the build, y the
                        // passes since it, z the build's movementMode
    uint gridMaxSpeed;  // the bits of the largest |speed| the build met
    uint gridBuiltFor;  // the number of fish the build sorted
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

const uint kNoFish = 0xffffffffu;
const uint kInfinityBits = 0x7f800000u;

// How far a search box reaches past the radius: far enough that a fish whose
// rounded distance is inside the radius lies inside the box on every axis.
float Reach() {
    return neighbourDistance * 1.001;
}
uint TableSize() {
    return uint(starts.length()) - 1u;
}
// The table is a block of cells repeated across space (a power of two on
// each axis, at least 4, the held axis of a plane 1): the cells of any
// 3 x 3 x 3 block have slots of their own, and the cells of a row along x
// sit side by side, so a search reads one run of entries per row.
uvec3 GridBits() {
    uint bits = uint(findMSB(TableSize()));
    if (movementMode == 1) return uvec3(bits - bits / 2u, bits / 2u, 0u);
    if (movementMode == 2) return uvec3(bits - bits / 2u, 0u, bits / 2u);
    uint third = bits / 3u;
    return uvec3(bits - 2u * third, third, third);
}
// Monotonic in p on every axis, so a box's corner cells bound the cells of
// every point inside it. A school held on a plane has one layer of cells.
ivec3 CellOf(vec3 p) {
    vec3 q = clamp((p - gridPlace.xyz) / gridPlace.w, vec3(-1.0e9), vec3(1.0e9));
    ivec3 c = ivec3(floor(q));
    if (movementMode == 1) c.z = 0;
    else if (movementMode == 2) c.y = 0;
    return c;
}
uint SlotOf(ivec3 c) {
    uvec3 b = GridBits();
    uvec3 u = uvec3(c) & ((uvec3(1u) << b) - 1u);
    return u.x | (u.y << b.x) | (u.z << (b.x + b.y));
}
uint FishCount() {
    return min(min(uint(max(fishesCount, 0)), uint(entries.length())),
               min(uint(byIndex.length()), min(uint(positions.length()), uint(nextPositions.length()))));
}

#ifdef KERNEL_GridBuild
// The whole grid in one group: each dispatch costs a fixed time on top of its
// work, and a school's grid is small enough for one group to build. Each
// thread takes fish and slots in strides of the group; the phases are kept
// apart by barriers (the buffers are coherent in this kernel for that).
layout(local_size_x = 1024) in;  // kBuildThreads
shared uint partial[kBuildThreads];
void main() {
    uint t = gl_LocalInvocationID.x;
    uint n = min(FishCount(), uint(cells.length()));
    // Each fish takes the next place in its slot. The counts were zeroed by
    // the last build (or are new), the largest speed by the driver.
    for (uint i = t; i < n; i += kBuildThreads) {
        FishData f = byIndex[i];
        uint slot = SlotOf(CellOf(vec3(f.px, f.py, f.pz)));
        cells[i] = uvec2(slot, atomicAdd(counts[slot], 1u));
        atomicMax(gridMaxSpeed, floatBitsToUint(abs(f.speed)));
        positions[i] = vec4(f.px, f.py, f.pz, 0.0);
    }
    memoryBarrierBuffer();
    barrier();
    // Exclusive prefix sum of the counts: each thread sums a run of slots,
    // one thread scans the runs' sums, each thread then writes its run and
    // zeroes its counts for the next build.
    uint table = TableSize();
    uint run = (table + kBuildThreads - 1u) / kBuildThreads;
    uint begin = min(t * run, table), end = min(begin + run, table);
    uint sum = 0u;
    for (uint c = begin; c < end; ++c) sum += counts[c];
    partial[t] = sum;
    barrier();
    if (t == 0u) {
        uint total = 0u;
        for (uint k = 0u; k < kBuildThreads; ++k) {
            uint v = partial[k];
            partial[k] = total;
            total += v;
        }
        starts[table] = total;
        gridBuiltFor = n;
    }
    barrier();
    uint at = partial[t];
    for (uint c = begin; c < end; ++c) {
        starts[c] = at;
        at += counts[c];
        counts[c] = 0u;
    }
    memoryBarrierBuffer();
    barrier();
    // Each fish's index into its place in its slot.
    for (uint i = t; i < n; i += kBuildThreads) {
        uvec2 sc = cells[i];
        entries[starts[sc.x] + sc.y] = i;
    }
}
#endif

#ifdef KERNEL_CSMain
layout(local_size_x = 256) in;

vec3 Normalize(vec3 v) {
    float m = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 0.00001 ? v / m : vec3(0.0);
}

vec3 Restrict(vec3 v) {
    if (movementMode == 1) v.z = 0.0;
    else if (movementMode == 2) v.y = 0.0;
    return v;
}

float Distance(vec3 D) {
    precise float s = D.x * D.x + D.y * D.y + D.z * D.z;
    return sqrt(s);
}

// The four lowest indexes in range so far, ascending (kNoFish when fewer).
uvec4 best;

void Keep(uint k) {
    // Insert into the sorted four without indexing by a variable.
    if (k < best.z) {
        best.w = best.z;
        if (k < best.y) {
            best.z = best.y;
            if (k < best.x) {
                best.y = best.x;
                best.x = k;
            } else {
                best.y = k;
            }
        } else {
            best.z = k;
        }
    } else {
        best.w = k;
    }
}

bool InRange(vec3 P, vec3 o) {
    return Distance(P - o) < neighbourDistance;
}

// The all-pairs build reads the records themselves, so that the tests check
// the positions the passes leave each other too.
vec3 PositionOf(uint k) {
#ifdef FLOCK_ALL_PAIRS
    return vec3(byIndex[k].px, byIndex[k].py, byIndex[k].pz);
#else
    return positions[k].xyz;
#endif
}

void Offer(uint j, vec3 P, uint k) {
    if (k >= best.w || k == j) return;
    if (InRange(P, PositionOf(k))) Keep(k);
}

// How far any fish can have moved since the grid was built (its cells hold
// the fish where they were then), or infinity where that is not known: the
// largest speed times the time since, widened for the rounding of each move.
float Drift(vec3 P) {
    if (gridMaxSpeed >= kInfinityBits || !(gridDrift.x >= 0.0)) return uintBitsToFloat(kInfinityBits);
    float d = uintBitsToFloat(gridMaxSpeed) * gridDrift.x * 1.01;
    vec3 a = abs(P);
    return d + gridDrift.y * 2.4e-7 * (max(a.x, max(a.y, a.z)) + Reach() + d + 1.0);
}

// Every other fish in index order until four are in range: the first four
// found are the four lowest.
void RunInIndexOrder(uint j, vec3 P, uint n) {
    int found = 0;
    // Four fish a step: the loop's own bookkeeping costs as much as a test.
    uint k = 0u;
    for (; k + 4u <= n && found < 4; k += 4u) {
        bvec4 in4 = bvec4(k != j && InRange(P, PositionOf(k)), k + 1u != j && InRange(P, PositionOf(k + 1u)),
                          k + 2u != j && InRange(P, PositionOf(k + 2u)), k + 3u != j && InRange(P, PositionOf(k + 3u)));
        for (uint m = 0u; m < 4u; ++m)
            if (in4[m] && found < 4) {
                Keep(k + m);
                ++found;
            }
    }
    for (; k < n && found < 4; ++k) {
        if (k == j || !InRange(P, PositionOf(k))) continue;
        Keep(k);
        ++found;
    }
}

void FindNeighbours(uint j, vec3 P, uint n) {
    best = uvec4(kNoFish);
    if (!(neighbourDistance > 0.0)) return;  // nothing is nearer than 0 (or NaN)
#ifdef FLOCK_ALL_PAIRS
    for (uint k = 0u; k < n; ++k) Offer(j, P, k);
#else
    // The box holds every fish in range now where it was at the build.
    float far = Reach() + Drift(P);
    ivec3 lo = CellOf(P - vec3(far)), hi = CellOf(P + vec3(far));
    bool small = all(lessThanEqual(lo, hi)) && all(lessThanEqual(hi - lo, ivec3(2)));
    bool built = gridPlace.w > 0.0 && !isinf(gridPlace.w) && int(gridDrift.z) == movementMode;
    if (!small || !built || any(isnan(P)) || any(isinf(P)) || isinf(far)) {
        RunInIndexOrder(j, P, n);
        return;
    }
    // Each row of cells along x is one run of entries (two where the row
    // wraps round the table's block); first count what the runs hold.
    uint widthMask = (1u << GridBits().x) - 1u;
    uint span = uint(hi.x - lo.x);
    uint candidates = 0u;
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y) {
            uint first = SlotOf(ivec3(lo.x, y, z));
            uint rowStart = first & ~widthMask, x1 = (first & widthMask) + span;
            candidates += starts[rowStart + min(x1, widthMask) + 1u] - starts[first];
            if (x1 > widthMask) candidates += starts[rowStart + (x1 - widthMask)] - starts[rowStart];
        }
    // Where the cells are crowded, a run in index order meets four fish in
    // range sooner than the cells can be read: about one candidate in
    // 1 / share is in range (the sphere or disc of the radius in its 27 or 9
    // cells), so the run takes about 4 n / (share x candidates) steps.
    float share = movementMode == 0 ? 0.155 * pow(Reach() / gridPlace.w, 3.0) : 0.35 * pow(Reach() / gridPlace.w, 2.0);
    if (float(candidates) * float(candidates) * share > 4.0 * float(n)) {
        RunInIndexOrder(j, P, n);
        return;
    }
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y) {
            uint first = SlotOf(ivec3(lo.x, y, z));
            uint rowStart = first & ~widthMask, x1 = (first & widthMask) + span;
            uint end = starts[rowStart + min(x1, widthMask) + 1u];
            for (uint at = starts[first]; at < end; ++at) Offer(j, P, entries[at]);
            if (x1 > widthMask) {
                end = starts[rowStart + (x1 - widthMask)];
                for (uint at = starts[rowStart]; at < end; ++at) Offer(j, P, entries[at]);
            }
        }
#endif
}

// Steps fish j of the n that have a grid.
void StepFish(uint j, uint n) {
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

    // The four lowest indexes in range, summed in index order.
    FindNeighbours(j, P, n);
    vec3 C = target.xyz;
    vec3 Al = vec3(0.0);
    vec3 S = vec3(0.0);
    int count = 1;
    for (int k = 0; k < 4; ++k) {
        if (best[k] == kNoFish) break;
        FishData o = byIndex[best[k]];
        vec3 op = vec3(o.px, o.py, o.pz);
        vec3 D = P - op;
        float d = Distance(D);
        C += op;
        Al += vec3(o.vx, o.vy, o.vz);
        if (d != 0.0) S += D * clamp(1.0 - d / neighbourDistance, 0.0, 1.0) / d;
        count += 1;
    }

    float inv = 1.0 / float(count);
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
    nextPositions[j] = vec4(pos, 0.0);
    f.vx = vel.x;
    f.vy = vel.y;
    f.vz = vel.z;
    fishes[j] = f;
}
// Threads take the fish in the grid's order where the grid holds all of
// them: runs of 8 threads (a software GPU's lanes) step 8 fish of one
// neighbourhood, whose searches cost about the same (lanes wait for their
// slowest), and each group takes its runs from all over the school, so that
// groups cost about the same too (the pass waits for its slowest group).
void main() {
    uint n = FishCount();
    uint t = gl_GlobalInvocationID.x;
    uint j = t;
#ifndef FLOCK_ALL_PAIRS
    if (gridBuiltFor == n && gridPlace.w > 0.0) {
        uint run = gl_LocalInvocationID.x / 8u, lane = gl_LocalInvocationID.x % 8u;
        uint at = (run * gl_NumWorkGroups.x + gl_WorkGroupID.x) * 8u + lane;
        if (at >= n) return;
        j = entries[at];
    }
#endif
    if (j >= uint(max(fishesCount, 0))) return;
    if (j >= n) return;  // no grid for this fish: left as it is
    StepFish(j, n);
}
#endif
