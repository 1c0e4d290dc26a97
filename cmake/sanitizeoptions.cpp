// The run-time options every program of the sanitizer build starts with, so
// that a test or a program run by hand behaves as under the test command.
// Leak checks are off: Qt keeps some allocations for the whole run on purpose.
// Stack frames of the instrumented code outlive their function on a heap of
// their own, poisoned at its return, so a read through a reference to one of
// its locals after the return is reported: at -O0 the stack slot still holds
// the old value, and only the optimised build would read it overwritten (a
// QStringBuilder returned from a lambda over a temporary string, for one).
// ASAN_OPTIONS still adds to these or overrides them.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0:detect_stack_use_after_return=1";
}
