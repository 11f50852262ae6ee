namespace kutl_placeholder { int unused = 0; }
