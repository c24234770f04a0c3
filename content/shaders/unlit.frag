#version 430 core

in vec4 vColor;

uniform vec4 _Color = vec4(1.0);

out vec4 fragColor;

void main() {
    fragColor = _Color * vColor;
}
