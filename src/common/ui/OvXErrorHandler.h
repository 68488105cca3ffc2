#pragma once

// Makes X protocol errors non-fatal for the process. JUCE installs no X error
// handler when it runs inside a host, and Xlib's default handler exits on any
// error; without a window manager (e.g. under Xvfb) window set-up triggers some.
// Call once before the first window opens. Does nothing when Xlib is absent.
void InstallLenientXErrorHandler();
