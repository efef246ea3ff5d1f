// Linked into every test binary that opens a window or a GL context: the leak
// policy of such processes, in one place.
//
// System libraries loaded on the way (the GL driver and its LLVM, fontconfig,
// GTK, WebKitGTK, D-Bus, PulseAudio) keep caches until the process ends, and
// some of them are unloaded before the leak check runs. An unloaded library's
// globals are no longer scanned, so everything they pointed to is reported,
// from "unknown module" frames that no suppression can name. Keeping every
// library loaded until exit avoids both: what their globals still hold is
// reachable, and what they really drop is reported under their own names.

// Every test process that opens a window resolves dlclose here first, so no
// library leaves the process before it exits.
extern "C" int dlclose(void*) { return 0; }

// The sanitizer runtime of GCC 12 takes some dynamic TLS blocks (the GL
// driver's, among others) for a pre-2.25 glibc layout and reads two words
// before them as the block's bounds; the leak checker's tracer then crashes at
// exit after every test passed, at random, more often on a loaded machine.
// Not intercepting __tls_get_addr avoids that reading.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Allocations that system libraries make and never free, suppressed by the
// library that makes them. Our own code is never listed: a leak of ours fails
// the test that made it (the window_leak_policy test checks that it does).
extern "C" const char* __lsan_default_suppressions() {
    return
        // The web engine's caches, which its GTK thread never tears down (seen
        // from fontconfig, JavaScriptCore and D-Bus in the web view tests).
        "leak:libfontconfig.so\n"
        "leak:libjavascriptcoregtk-4.1.so\n"
        "leak:libwebkit2gtk-4.1.so\n"
        "leak:libgtk-3.so\n"
        "leak:libdbus-1.so\n"
        // GLib has no frame pointers, so the stack of one of its allocations
        // ends in GLib itself. Its quark table drops its first block by design.
        "leak:libglib-2.0.so\n"
        // What a GL driver (Mesa's DRI drivers and the LLVM they compile
        // shaders with) or the sound server's client keeps depends on the
        // machine, not on our code.
        "leak:_dri.so\n"
        "leak:libLLVM\n"
        "leak:libpulse.so\n"
        // FFmpeg's SRT protocol library keeps a block it takes while the
        // network protocols start (seen in the video download test).
        "leak:libsrt-gnutls.so\n";
}
