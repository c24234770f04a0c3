// Per-frame values the renderer fills (binding 0) and the lighting every
// lit engine shader shares: one sun with a shadow map, a sky/ground ambient,
// flat shading from screen-space derivatives.
layout(std140, binding = 0) uniform FrameData {
    mat4 uViewProj;
    mat4 uShadowViewProj;
    vec4 uCameraPos;      // xyz
    vec4 uLightDir;       // xyz toward the sun; w = 1 when the shadow map is valid
    vec4 uSunColor;
    vec4 uAmbient;
    vec4 uFrameParams;    // x time (s), y shadow texel size (world units)
    vec4 uViewport;       // width, height, 1/width, 1/height
};

#ifdef FRAGMENT_LIGHTING
layout(binding = 7) uniform sampler2DShadow uShadowMap;
uniform float _ReceiveShadows = 1.0;

// The face normal of the triangle being shaded: low-poly flat look whatever
// the mesh's normals, and right for vertices a shader has displaced.
vec3 FlatNormal(vec3 worldPos) {
    return normalize(cross(dFdy(worldPos), dFdx(worldPos)));
}

float SunShadow(vec3 worldPos, vec3 n) {
    if (uLightDir.w < 0.5 || _ReceiveShadows < 0.5) return 1.0;
    // Push the lookup off the surface by about a texel against acne.
    vec3 p = worldPos + n * (uFrameParams.y * 1.5);
    vec4 s = uShadowViewProj * vec4(p, 1.0);
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    vec2 texel = vec2(1.0) / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(c.xy + vec2(-0.5, -0.5) * texel, c.z));
    lit += texture(uShadowMap, vec3(c.xy + vec2(0.5, -0.5) * texel, c.z));
    lit += texture(uShadowMap, vec3(c.xy + vec2(-0.5, 0.5) * texel, c.z));
    lit += texture(uShadowMap, vec3(c.xy + vec2(0.5, 0.5) * texel, c.z));
    return lit * 0.25;
}

vec3 Ambient(vec3 n) {
    return mix(uAmbient.rgb * 0.6, uAmbient.rgb, n.y * 0.5 + 0.5);
}

// Bright scenes push sunlit tops past 1: roll them off softly above 0.8
// instead of clipping, so a sunlit sand top keeps its hue.
vec3 SoftClip(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + over / (1.0 + over * 5.0);
}

// With the sun's shadow already looked up (SunShadow), for a shader that
// needs it again: four shadow-map taps a pixel are not free everywhere.
vec3 ShadeLitWithShadow(vec3 albedo, vec3 n, float shadow) {
    float ndl = max(dot(n, uLightDir.xyz), 0.0);
    return SoftClip(albedo * (Ambient(n) + uSunColor.rgb * ndl * shadow));
}

vec3 ShadeLit(vec3 albedo, vec3 n, vec3 worldPos) {
    return ShadeLitWithShadow(albedo, n, SunShadow(worldPos, n));
}
#endif
