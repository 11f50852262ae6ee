// Transparent scene meshes drawn forward over the composed image.
//   c0 .. c3    world-to-clip x world (rows)
//   c4 .. c7    previous world-to-clip x previous world (rows)
//   c8 .. c11   world-to-view x world (rows)
//   c12 .. c15  the UV matrix (rows), applied to (u, v, 0, 1)
//   c16.x       the far plane
// Varyings (the G-buffer contract, README.md):
//   vTexCoord0  transformed u, v
//   vTexCoord1  object-space normal in xyz, view depth / far plane in w
//   vTexCoord2  clip position, vTexCoord3 previous clip position
//   vTexCoord4  object-space tangent, vTexCoord5 binormal
void main() {
    vec4 position = vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(dot(c[0], position), dot(c[1], position), dot(c[2], position), dot(c[3], position));
    vec4 previous = vec4(dot(c[4], position), dot(c[5], position), dot(c[6], position), dot(c[7], position));
    float viewZ = dot(c[10], position);
    vec4 uv = vec4(inTexCoord0.xy, 0.0, 1.0);
    vTexCoord0 = vec4(dot(c[12], uv), dot(c[13], uv), 0.0, 1.0);
    vTexCoord1 = vec4(inNormal.xyz, -viewZ / max(c[16].x, 1e-6));
    vTexCoord2 = gl_Position;
    vTexCoord3 = previous;
    vTexCoord4 = vec4(inTangent.xyz, 0.0);
    vTexCoord5 = vec4(inBinormal.xyz, 0.0);
}
