#version 430 core
// Flat colour, no light: overlays such as the fishing range disc, usually
// drawn with a transparent material.
#include "frame.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;

uniform mat4 uModel;

out vec4 vColor;

void main() {
    vColor = aColor;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
