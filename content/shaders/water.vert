#version 430 core
// Sea surface: a subdivided plane whose vertices ride a few travelling waves.
#include "frame.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;

uniform mat4 uModel;
uniform float _WaveHeight = 0.18;
uniform float _WaveLength = 7.0;
uniform float _WaveSpeed = 1.0;

out vec3 vWorldPos;
out vec4 vColor;
out float vCrest;

float Waves(vec2 p, float t) {
    float k = 6.2831853 / max(_WaveLength, 0.01);
    float h = sin(dot(p, vec2(0.8, 0.6)) * k + t * 1.3 * _WaveSpeed);
    h += 0.6 * sin(dot(p, vec2(-0.45, 0.9)) * k * 1.7 + t * 1.9 * _WaveSpeed);
    h += 0.3 * sin(dot(p, vec2(0.95, -0.3)) * k * 2.9 + t * 2.7 * _WaveSpeed);
    return h / 1.9;
}

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    float w = Waves(world.xz, uFrameParams.x);
    world.y += w * _WaveHeight;
    vWorldPos = world.xyz;
    vColor = aColor;
    vCrest = w * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
