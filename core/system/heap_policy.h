#pragma once
// How the process's heap behaves between frames. A frame allocates and frees
// the same large blocks every time (the GL driver's copies of the vertices
// drawn, a frame's scratch arrays); with the C library's defaults the heap
// gives the freed top back to the system after every frame and maps the
// largest blocks afresh, and a software-rendered frame then spends more time
// in page faults and copies into fresh pages than in drawing.

// Keeps freed memory in the heap for the next frame: blocks up to tens of
// megabytes come from the heap, and its top is given back only when that
// much lies free. Called once, before the first frame.
void KeepHeapBetweenFrames();
