#version 430 core
// The sun's depth map needs depth only.
void main() {}
