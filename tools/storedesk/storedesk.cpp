// The StoreDesk program: the platform's main() (platform/main) over the system library.
// Nothing else belongs here.
