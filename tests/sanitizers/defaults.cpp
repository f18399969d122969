// The sanitizers' settings for every program of a sanitizer build, so that a
// test, a program a test runs and a program started by hand all behave alike.
// The leaks left out are those of libraries we do not build, which keep what
// they allocate for the whole run by design.

#define SLIDORA_SANITIZER_HOOK extern "C" __attribute__((used, visibility("default")))

SLIDORA_SANITIZER_HOOK const char* __asan_default_options()
{
    // A failed allocation comes back as null (nothrow new, malloc), as the
    // code that tells the user about too little memory expects.
    return "detect_leaks=1:strict_string_checks=1:check_initialization_order=1:"
           "allocator_may_return_null=1";
}

SLIDORA_SANITIZER_HOOK const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

SLIDORA_SANITIZER_HOOK const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

SLIDORA_SANITIZER_HOOK const char* __lsan_default_suppressions()
{
    return
        // fontconfig keeps parts of its configuration after FcInit.
        "leak:libfontconfig.so\n"
        // UNO's type descriptions and runtime singletons, allocated in the
        // office's libraries and in the inline code of its headers.
        "leak:" SLIDORA_OFFICE_DIR "/\n"
        "leak:/usr/include/libreoffice/\n"
        "leak:/uno-headers/\n"
        // The Chromium inside Qt WebEngine keeps its browser objects to the end.
        "leak:libQt6WebEngineCore.so\n";
}
