namespace kmat_placeholder { int unused = 0; }
