// Multiply, then divide, as graphics code scales sizes between devices.
#pragma once

// a * b / c rounded to the nearest integer, halves away from zero, with a 64-bit product so
// that nothing overflows on the way; a result beyond an int is held at its limit, and a
// divisor of 0 gives 0.
int MulDiv(int a, int b, int c);
