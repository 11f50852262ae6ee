// Named by the decal pass; the full-screen pass draws with ViewRay.vsh.
void main() {
    gl_Position = inPosition;
    vTexCoord0 = inTexCoord0;
}
