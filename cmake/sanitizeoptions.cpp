// The run-time options every program of the sanitizer build starts with, so
// that a test or a program run by hand behaves as under the test command.
// Leak checks are off: Qt keeps some allocations for the whole run on purpose.
// ASAN_OPTIONS still adds to these or overrides them.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
