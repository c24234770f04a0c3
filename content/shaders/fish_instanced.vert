#version 430 core
// A school drawn by one instanced indirect draw: instance i is the fish
// record i of "fishBuffer" (40-byte records: position, velocity, speed,
// rot_speed, speed_offset, scale, all floats). Each fish is placed at its
// position, turned to swim along its velocity (world up kept up), scaled by
// its scale, and its tail waves. The mesh points along +z and is about one
// unit long (Primitives::Fish(1, ...)): vertices behind its middle bend.
#ifndef NO_STORAGE_BUFFERS
#extension GL_ARB_shader_draw_parameters : enable
#endif
#include "frame.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;

struct FishData {
    float px, py, pz;
    float vx, vy, vz;
    float speed;
    float rot_speed;
    float speed_offset;
    float scale;
};

#ifndef NO_STORAGE_BUFFERS
layout(std430) readonly buffer fishBuffer {
    FishData fishes[];
};

FishData LoadFish() {
#ifdef GL_ARB_shader_draw_parameters
    return fishes[gl_InstanceID + gl_BaseInstanceARB];
#else
    return fishes[gl_InstanceID];
#endif
}
#else
// Without storage buffers the records come in a uniform block, this draw's
// slice of them (fishBuffer_count records, copied in by the renderer), and
// the mesh is drawn as fishBuffer_copies copies of itself one after another
// (fishBuffer_vertices vertices each), so one instance carries that many
// fish: a software rasteriser may set up every instance as a draw of its own.
layout(std140, binding = 6) uniform fishBuffer_block {
    vec4 fishWords[960];  // ten words a record
};
uniform int fishBuffer_count;
uniform int fishBuffer_copies;
uniform int fishBuffer_vertices;
bool gFishDrawn;

FishData LoadFish() {
    int k = gl_InstanceID * fishBuffer_copies + gl_VertexID / fishBuffer_vertices;
    // The last instance's copies past the slice's end draw nothing.
    gFishDrawn = k < fishBuffer_count;
    // Record k starts at word 10k: at the start of a vec4 or at its middle.
    int w = min(k, fishBuffer_count - 1) * 10;
    int q = w >> 2;
    vec4 a = fishWords[q], b = fishWords[q + 1], c = fishWords[q + 2];
    if ((w & 2) == 0) return FishData(a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y);
    return FishData(a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w);
}
#endif

// The school's centre. Records already hold world positions, so it is
// added only as much as _OffsetWeight says (0 by default; 1 for records
// kept relative to the school).
uniform vec4 offsetPosition;
uniform float _OffsetWeight = 0.0;
// Per school, in [0, 1]: shifts the tail-beat phase and the tint.
uniform float _UniqueID;
uniform float _TailAmplitude = 0.09;
uniform float _TailFrequency = 7.0;

out vec3 vWorldPos;
out vec4 vColor;

void main() {
    FishData f = LoadFish();
    vec3 vel = vec3(f.vx, f.vy, f.vz);
    vec3 fwd = dot(vel, vel) > 1e-10 ? normalize(vel) : vec3(0.0, 0.0, 1.0);
    vec3 right = cross(vec3(0.0, 1.0, 0.0), fwd);
    if (dot(right, right) < 1e-8) right = cross(abs(fwd.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 0.0, 1.0), fwd);
    right = normalize(right);
    vec3 up = cross(fwd, right);

    vec3 p = aPosition;
    // Only the back half bends, more toward the tail; faster fish beat faster.
    float bend = smoothstep(0.05, -0.5, p.z);
    float phase = uFrameParams.x * _TailFrequency * (0.7 + 0.08 * f.speed) + f.speed_offset + _UniqueID * 6.2831853;
    p.x += sin(phase + p.z * 5.0) * _TailAmplitude * bend;

    vec3 world = vec3(f.px, f.py, f.pz) + offsetPosition.xyz * _OffsetWeight +
                 (right * p.x + up * p.y + fwd * p.z) * f.scale;
    vWorldPos = world;
    // A small per-school tint so neighbouring schools of one type differ.
    vec3 tint = vec3(1.0) + 0.12 * vec3(cos(_UniqueID * 6.2831853), cos(_UniqueID * 6.2831853 + 2.094),
                                         cos(_UniqueID * 6.2831853 + 4.188));
    vColor = vec4(aColor.rgb * tint, aColor.a);
    gl_Position = uViewProj * vec4(world, 1.0);
#ifdef NO_STORAGE_BUFFERS
    if (!gFishDrawn) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // beyond the far plane: clipped
#endif
}
