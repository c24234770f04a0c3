#version 430 core

in vec2 vUv;
in vec4 vColor;

layout(binding = 0) uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
