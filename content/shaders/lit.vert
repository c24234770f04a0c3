#version 430 core
// Opaque (or tinted) meshes: vertex colour times the material colour, lit by the sun.
#include "frame.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;

uniform mat4 uModel;

out vec3 vWorldPos;
out vec4 vColor;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
