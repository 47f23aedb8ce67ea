// Page orders of a printed booklet: which booklet page goes to each half-sheet position.
#pragma once

#include <vector>

// Booklet page indexes for the page positions (two per sheet side: even positions the
// left half, odd the right). pageCount is rounded up to a multiple of 4; indexes at or
// past pageCount are blank pages. Two passes (all fronts, then all backs, the backs in
// reverse sheet order when reverse is set) are repeated copies times; one pass (front,
// then back of each sheet) is not.
std::vector<int> BookletPrintOrder(int pageCount, int copies, bool twoPasses, bool reverse);

// The first half of order repeated copies times, then the second half copies times.
std::vector<int> RepeatPrintOrder(const std::vector<int> &order, int copies);
