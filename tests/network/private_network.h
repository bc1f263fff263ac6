// Moves the test process into network and mount namespaces of its own, where it is root and no packet can leave.

#pragma once

// The network has "lo" and the link "lan0" (198.51.100.7/24), whose other end is "lan1". Call it while the process has
// a single thread; further calls do nothing.
void EnterPrivateNetwork();
