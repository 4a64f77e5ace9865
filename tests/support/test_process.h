#pragma once
// What every test program sets up before its application object: HOME and the XDG
// folders in a temporary folder, so nothing a test does reaches the user's own
// registry store, desktop entries or settings; and a recording session control, so no
// test can end the real session (child processes only log their requests, to
// ORDWELL_SESSION_LOG).

class QTemporaryDir;

namespace testing_support {

// Points the process into home (which outlives the tests); false when home is unusable.
bool PrepareTestProcess(const QTemporaryDir& home);

}  // namespace testing_support
