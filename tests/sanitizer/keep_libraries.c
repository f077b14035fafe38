/* Preloaded into the sanitized game: keeps every shared library loaded until the process ends.
   The OpenGL driver and SDL unload libraries before the exit, and a leak allocated in one of them
   would show as an "unknown module" that no suppression can name; kept, it names its library. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
