namespace kgfx_records_placeholder { int unused = 0; }
