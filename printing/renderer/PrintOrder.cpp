/*
 * Lays out booklet pages on folded sheets of four by pairing pages from both ends of the range and
 * working inwards. In two passes the fronts fill the first half of the order and the backs the
 * second, the split RepeatPrintOrder needs.
 */
#include "printing/renderer/PrintOrder.h"

#include <cstddef>

std::vector<int> BookletPrintOrder(int pageCount, int copies, bool twoPasses, bool reverse)
{
    const int n = pageCount <= 0 ? 0 : (pageCount + 3) / 4 * 4;
    std::vector<int> order(static_cast<size_t>(n));
    auto at = [&order](int i) -> int & { return order[static_cast<size_t>(i)]; };
    for (int j = 0; j < n / 4; ++j) {
        const int k = 2 * j;
        if (twoPasses) {
            at(2 * j) = n - 1 - k;
            at(2 * j + 1) = k;
            // With 8 pages the fronts are 7 0 5 2; the backs are 3 4 1 6 when reversed, 1 6 3 4
            // otherwise.
            const int back = reverse ? n - k - 2 : k + n / 2;
            at(back) = k + 1;
            at(back + 1) = n - 2 - k;
        } else {
            at(4 * j) = n - 1 - k;
            at(4 * j + 1) = k;
            at(4 * j + 2) = k + 1;
            at(4 * j + 3) = n - 2 - k;
        }
    }
    return twoPasses ? RepeatPrintOrder(order, copies) : order;
}

std::vector<int> RepeatPrintOrder(const std::vector<int> &order, int copies)
{
    if (copies < 1)
        copies = 1;
    const size_t h = order.size() / 2;
    std::vector<int> result;
    result.reserve(order.size() * static_cast<size_t>(copies));
    for (int c = 0; c < copies; ++c)
        result.insert(result.end(), order.begin(), order.begin() + static_cast<std::ptrdiff_t>(h));
    for (int c = 0; c < copies; ++c)
        result.insert(result.end(), order.begin() + static_cast<std::ptrdiff_t>(h), order.end());
    return result;
}
