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
    // Fins are two-sided: light the side facing the camera.
    if (dot(n, uCameraPos.xyz - vWorldPos) < 0.0) n = -n;
    fragColor = vec4(ShadeLit(albedo.rgb, n, vWorldPos), albedo.a);
}
