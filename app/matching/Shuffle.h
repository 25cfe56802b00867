#pragma once
// The shuffle of the matching games and the card layout.
#include <utility>
#include <vector>

// Fisher-Yates in place, drawing from the shared generator: while n > 1, draw k from [0, n),
// step n down and swap the elements at n and k (k may be n: that element stays).
template <class T, class Random> void FisherYatesShuffle(std::vector<T>& list, Random& random) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        int k = random.range(0, n);
        n -= 1;
        std::swap(list[n], list[k]);
    }
}
