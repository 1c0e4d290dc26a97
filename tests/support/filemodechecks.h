#pragma once

namespace iw::test {

// While it lives, the file modes bind the calling thread even when the tests
// run as root: it drops the two capabilities that let root read and write
// any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from the thread's
// effective set, and raises them again as it goes. Capabilities belong to a
// thread: threads it starts meanwhile inherit the dropped set, threads that
// already run keep theirs. Not root, the modes bind anyway and nothing
// changes. active() is false where root could not drop them.
class FileModeChecks
{
public:
    FileModeChecks();
    ~FileModeChecks();
    FileModeChecks(const FileModeChecks &) = delete;
    FileModeChecks &operator=(const FileModeChecks &) = delete;

    bool active() const { return m_active; }

private:
    bool m_dropped = false;
    bool m_active = false;
};

} // namespace iw::test
