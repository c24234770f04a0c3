#version 430 core
#define FRAGMENT_LIGHTING
#include "frame.glsl"

in vec3 vWorldPos;
in vec4 vColor;
in float vCrest;

uniform vec4 _Color = vec4(0.16, 0.55, 0.78, 0.85);
uniform vec4 _CrestColor = vec4(0.55, 0.85, 0.95, 1.0);

out vec4 fragColor;

void main() {
    vec3 n = FlatNormal(vWorldPos);
    vec4 base = _Color * vColor;
    vec3 albedo = mix(base.rgb, _CrestColor.rgb, smoothstep(0.55, 1.0, vCrest) * 0.5);
    float shadow = SunShadow(vWorldPos, n);
    vec3 lit = ShadeLitWithShadow(albedo, n, shadow);
    // Sun glint on facets that mirror the sun toward the eye.
    vec3 toEye = normalize(uCameraPos.xyz - vWorldPos);
    vec3 h = normalize(toEye + uLightDir.xyz);
    float glint = pow(max(dot(n, h), 0.0), 60.0) * shadow;
    // Grazing views see more reflected sky: more opaque.
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    fragColor = vec4(lit + uSunColor.rgb * glint * 0.6, clamp(base.a + fresnel * 0.3, 0.0, 1.0));
}
