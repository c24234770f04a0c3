#version 430 core
#define FRAGMENT_LIGHTING
#include "frame.glsl"

in vec3 vWorldPos;
in vec4 vColor;

uniform vec4 _Color = vec4(1.0);

out vec4 fragColor;

void main() {
    vec4 albedo = _Color * vColor;
    vec3 n = FlatNormal(vWorldPos);
    fragColor = vec4(ShadeLit(albedo.rgb, n, vWorldPos), albedo.a);
}
