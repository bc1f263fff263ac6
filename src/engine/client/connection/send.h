// The client's packets: acknowledgements, reliable commands and the latest user commands.
#pragma once

// Once per frame: makes the frame's user command, and sends a packet if one is due.
void CL_SendUserCommands();

// Send at once, whatever the rate. They do nothing while a demo plays.
void CL_WritePacket();
void CL_WritePackets(int count);
