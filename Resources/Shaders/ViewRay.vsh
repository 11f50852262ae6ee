// Every full-screen pass: the quad placed by c0..c3, with the view ray.
//   c0 .. c3  placement (cols: the identity, or a transposed placement)
//   c4 .. c7  clip-to-view (cols)
//   c8        (viewport width, viewport height, far plane, 0)
// Varyings: vTexCoord0 the texture coordinate; vTexCoord1.xyz the view-space
// point on the far plane (z = -far) under this pixel, so that a stored depth
// d (view depth / far) gives the view-space position vTexCoord1.xyz * d.
void main() {
    vec4 p = inPosition;
    gl_Position = p.x * c[0] + p.y * c[1] + p.z * c[2] + p.w * c[3];
    vec4 view = p.x * c[4] + p.y * c[5] + p.z * c[6] + p.w * c[7];
    vec3 ray = abs(view.w) > 1e-9 ? view.xyz / view.w : vec3(0.0, 0.0, -1.0);
    ray *= c[8].z / max(-ray.z, 1e-6);
    vTexCoord0 = vec4(inTexCoord0.xy, 0.0, 1.0);
    vTexCoord1 = vec4(ray, 0.0);
}
