namespace kgfx_placeholder { int unused = 0; }
