// The test program's allocator: every allocation through operator new goes through a counter that
// a test arms to refuse one, as memory running out would.
#pragma once

// The allocation after n more is refused with std::bad_alloc; negative: none is.
void RefuseAllocationAfter(long n);
