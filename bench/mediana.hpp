// The timing helper the bench programs share.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// Runs f `veces` times and gives the median time of one run in milliseconds.
template <class F>
double mediana_ms(int veces, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < veces; ++i) {
    const auto a = std::chrono::steady_clock::now();
    f();
    const auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double, std::milli>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}
