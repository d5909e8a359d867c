#pragma once
// The ordered child list of a tree node (and the owned-component list of a
// component). A plain vector, except that taking an item near the front costs
// what lies before it: freeing a node's children takes them from the front
// one by one (each stays listed until its turn, as handlers may look), which
// a vector would make quadratic in the number of children. Nothing is
// allocated for a node without children.
#include <algorithm>
#include <cstddef>
#include <vector>

class BaseObject;

template <typename T>
class FrontTakingList {
 public:
  using iterator = T**;
  using const_iterator = T* const*;

  size_t size() const { return items_.size() - head_; }
  bool empty() const { return size() == 0; }
  T*& operator[](size_t index) { return items_[head_ + index]; }
  T* operator[](size_t index) const { return items_[head_ + index]; }
  T* front() const { return items_[head_]; }
  T* back() const { return items_.back(); }

  iterator begin() { return items_.data() + head_; }
  iterator end() { return items_.data() + items_.size(); }
  const_iterator begin() const { return items_.data() + head_; }
  const_iterator end() const { return items_.data() + items_.size(); }

  void push_back(T* item) { items_.push_back(item); }
  void insert(size_t index, T* item) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(head_ + index), item);
  }
  void erase(size_t index) {
    if (index < size() / 2) {
      // Nearer the front: the items before it move up one, and the front goes.
      std::move_backward(begin(), begin() + index, begin() + index + 1);
      popFront();
    } else {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(head_ + index));
    }
  }
  // Where the item is, -1 when absent. Searched from both ends at once: the
  // item asked for is most often one just added or, where objects come and
  // go by the thousand, the oldest.
  std::ptrdiff_t indexOf(const T* item) const {
    for (size_t front = 0, back = size(); front < back; ++front) {
      if ((*this)[--back] == item) return static_cast<std::ptrdiff_t>(back);
      if ((*this)[front] == item) return static_cast<std::ptrdiff_t>(front);
    }
    return -1;
  }
  // A copy of the items, for walks during which the list may change.
  std::vector<T*> snapshot() const { return std::vector<T*>(begin(), end()); }

 private:
  void popFront() {
    ++head_;
    if (head_ == items_.size()) {
      items_.clear();
      head_ = 0;
    } else if (head_ >= 64 && head_ * 2 >= items_.size()) {
      // Dropping the taken front now and then keeps each take O(1) on average.
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }

  std::vector<T*> items_;
  size_t head_ = 0;
};

using ChildList = FrontTakingList<BaseObject>;
