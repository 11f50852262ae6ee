// A shared object that loads but exports no module interface.
extern "C" __attribute__((visibility("default"))) int KelvoNotAModule() { return 1; }
