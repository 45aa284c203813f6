// The host's vector container.
#pragma once
#include <memory>
#include <vector>

template <class T>
using Q7Allocator = std::allocator<T>;
template <class T, class A = Q7Allocator<T>>
using Q7Vector = std::vector<T, A>;
