#pragma once

// The container template shared by dorvik::Array and dorvik::List. It names no exception class
// and needs no complete String: String.h includes Array.h at its end, so this header may be read
// while String is still incomplete. Failures go through the out-of-line throw helpers below.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "dorvik/Random.h"

namespace dorvik
{
	template <class T> class Array;

	namespace detail
	{
		// Each failure carries the fixed position "[dcontainer:<line>]".
		[[noreturn]] void throwContainerIndex(int index, int line);
		[[noreturn]] void throwContainerEmpty(const char* operationName, int line);
		[[noreturn]] void throwContainerElementNotFound(int line);
		[[noreturn]] void throwContainerRange(int start, int count, int line);

		// Negative indices count from the end, once; the result is a valid index of a sequence of size elements.
		inline int checkedIndex(int index, int size, int line)
		{
			if (index < 0)
			{
				index += size;
			}
			if (index < 0 || index >= size)
			{
				throwContainerIndex(index, line);
			}
			return index;
		}

		template <class X> struct IsDorvikArray : std::false_type
		{
		};
		template <class X> struct IsDorvikArray<Array<X>> : std::true_type
		{
		};

		// Delays naming a type until instantiation, when Array is complete.
		template <class X, class> struct DependOn
		{
			using type = X;
		};

		template <class X> constexpr bool isText = std::is_base_of_v<std::string, X>;

		template <class U> U numberFromText(const char* text)
		{
			if constexpr (std::is_floating_point_v<U>)
			{
				if constexpr (sizeof(U) > sizeof(float))
				{
					double result = 0.0;
					std::sscanf(text, "%lf", &result);
					return static_cast<U>(result);
				}
				else
				{
					float result = 0.0f;
					std::sscanf(text, "%f", &result);
					return static_cast<U>(result);
				}
			}
			else if constexpr (sizeof(U) > sizeof(int))
			{
				if constexpr (std::is_signed_v<U>)
				{
					long long result = 0;
					std::sscanf(text, "%lld", &result);
					return static_cast<U>(result);
				}
				else
				{
					unsigned long long result = 0;
					std::sscanf(text, "%llu", &result);
					return static_cast<U>(result);
				}
			}
			else if constexpr (std::is_signed_v<U>)
			{
				int result = 0;
				std::sscanf(text, "%d", &result);
				return static_cast<U>(result);
			}
			else
			{
				unsigned int result = 0;
				std::sscanf(text, "%u", &result);
				return static_cast<U>(result);
			}
		}

		// The element conversion of cast(): texts and numbers through their decimal forms,
		// texts rebuilt from their zero-terminated bytes, arrays element by element, pointers
		// by static conversion, anything else by U's constructor.
		template <class U, class T> U convertElement(const T& value)
		{
			if constexpr (isText<U> && isText<T>)
			{
				return U(value.c_str());
			}
			else if constexpr (isText<T> && std::is_same_v<U, bool>)
			{
				return static_cast<bool>(value);
			}
			else if constexpr (isText<T> && std::is_arithmetic_v<U>)
			{
				return numberFromText<U>(value.c_str());
			}
			else if constexpr (IsDorvikArray<U>::value && IsDorvikArray<T>::value)
			{
				return value.template cast<typename U::value_type>();
			}
			else
			{
				return static_cast<U>(value);
			}
		}
	} // namespace detail

	// Operations shared by the array and the list on top of the standard sequence STD; C is the
	// derived template (Array or List), so results keep the receiver's kind. Indices and counts
	// are 32-bit signed; a negative element index counts from the end.
	template <class T, class STD, template <class> class C> class Container : public STD
	{
	public:
		using Self = C<T>;
		using reference = typename STD::reference;
		using const_reference = typename STD::const_reference;
		using IndexArray = typename detail::DependOn<Array<int>, T>::type;

		using STD::STD;
		Container() = default;
		Container(const STD& other) : STD(other) {}
		Container(STD&& other) : STD(std::move(other)) {}

		int size() const { return (int)STD::size(); }

		// Access and adding

		reference operator[](int index) { return *this->_iteratorAt(this->_checkedIndex(index, 215)); }
		const_reference operator[](int index) const { return *this->_iteratorAt(this->_checkedIndex(index, 215)); }
		const_reference at(int index) const { return *this->_iteratorAt(this->_checkedIndex(index, 232)); }

		Self& add(const T& element)
		{
			STD::push_back(element);
			return this->_self();
		}
		Self& add(T&& element)
		{
			STD::push_back(std::move(element));
			return this->_self();
		}
		// The forms taking another container are templates only so that a braced element,
		// add({x, y}), never competes with a braced container.
		template <std::same_as<Self> A> Self& add(const A& other)
		{
			this->insertAt(this->size(), other);
			return this->_self();
		}

		void insertAt(int index, const T& element)
		{
			this->_checkInsertIndex(index, 392);
			STD::insert(this->_iteratorAt(index), element);
		}
		void insertAt(int index, const T& element, int times)
		{
			this->_checkInsertIndex(index, 392);
			if (times > 0)
			{
				STD::insert(this->_iteratorAt(index), (typename STD::size_type)times, element);
			}
		}
		template <std::same_as<Self> A> void insertAt(int index, const A& other)
		{
			this->_checkInsertIndex(index, 403);
			if (&other == &this->_self())
			{
				// Inserting a range of the receiver into itself is undefined for the standard containers.
				Self copy(other);
				STD::insert(this->_iteratorAt(index), copy.begin(), copy.end());
			}
			else
			{
				STD::insert(this->_iteratorAt(index), other.begin(), other.end());
			}
		}

		// Searching; absence is never an error.

		int indexOf(const T& element) const
		{
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				if (this->at(i) == element)
				{
					return i;
				}
			}
			return -1;
		}
		IndexArray indexesOf(const T& element) const
		{
			IndexArray result;
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				if (this->at(i) == element)
				{
					result.add(i);
				}
			}
			return result;
		}
		IndexArray indexes() const
		{
			IndexArray result;
			int count = this->size();
			result.reserve(count);
			for (int i = 0; i < count; ++i)
			{
				result.add(i);
			}
			return result;
		}
		bool has(const T& element) const { return this->indexOf(element) >= 0; }
		template <std::same_as<Self> A> bool has(const A& other) const
		{
			int rounds = other.size();
			for (int i = 0; i < rounds; ++i)
			{
				if (this->indexOf(other.at(i)) < 0)
				{
					return false;
				}
			}
			return true;
		}
		bool containsAny(const Self& other) const
		{
			int rounds = other.size();
			for (int i = 0; i < rounds; ++i)
			{
				if (this->indexOf(other.at(i)) >= 0)
				{
					return true;
				}
			}
			return false;
		}
		int count(const T& element) const
		{
			int result = 0;
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				if (this->at(i) == element)
				{
					++result;
				}
			}
			return result;
		}

		// Removing, in place

		void remove(const T& element)
		{
			int index = this->indexOf(element);
			if (index < 0)
			{
				detail::throwContainerElementNotFound(577);
			}
			this->_eraseAt(index);
		}
		// Not undone on failure: removals made before the missing element stay.
		template <std::same_as<Self> A> void remove(const A& other)
		{
			if (&other == &this->_self())
			{
				Self copy(other);
				this->remove(copy);
				return;
			}
			int rounds = other.size();
			for (int i = 0; i < rounds; ++i)
			{
				int index = this->indexOf(other.at(i));
				if (index < 0)
				{
					detail::throwContainerElementNotFound(592);
				}
				this->_eraseAt(index);
			}
		}
		int removeAll(const T& element)
		{
			// Indices first: element may be one of ours, and removing moves it.
			IndexArray found = this->indexesOf(element);
			for (int k = found.size() - 1; k >= 0; --k)
			{
				this->_eraseAt(this->_checkedIndex(found[k], 215));
			}
			return found.size();
		}
		template <std::same_as<Self> A> int removeAll(const A& other)
		{
			if (&other == &this->_self())
			{
				Self copy(other);
				return this->removeAll(copy);
			}
			int removed = 0;
			int rounds = other.size();
			for (int i = 0; i < rounds; ++i)
			{
				const_reference element = other.at(i);
				auto kept = std::remove_if(this->begin(), this->end(), [&element](const auto& item) { return item == element; });
				removed += (int)std::distance(kept, this->end());
				STD::erase(kept, this->end());
			}
			return removed;
		}
		T removeAt(int index)
		{
			auto it = this->_iteratorAt(this->_checkedIndex(index, 563));
			T result = std::move(*it);
			STD::erase(it);
			return result;
		}
		T removeFirst()
		{
			if (STD::empty())
			{
				detail::throwContainerIndex(0, 563);
			}
			return this->removeAt(0);
		}
		Self removeFirst(int count)
		{
			if (this->size() < count)
			{
				detail::throwContainerRange(0, count, 1012);
			}
			Self result;
			if (count > 0)
			{
				auto end = this->_iteratorAt(count);
				result.insert(result.end(), this->begin(), end);
				STD::erase(this->begin(), end);
			}
			return result;
		}
		T removeLast()
		{
			if (STD::empty())
			{
				detail::throwContainerIndex(0, 609);
			}
			return this->removeAt(-1);
		}
		// The first occurrence of each value stays; the order of what remains is kept.
		void removeDuplicates()
		{
			for (int i = 0; i < this->size(); ++i)
			{
				auto current = this->_iteratorAt(this->_checkedIndex(i, 215));
				// Only elements behind current move, so the reference stays valid.
				const_reference element = *current;
				auto kept = std::remove_if(std::next(current), this->end(), [&element](const auto& item) { return item == element; });
				STD::erase(kept, this->end());
			}
		}

		// Set-like operations; the -ed forms and the operators leave the receiver unchanged.

		Self& unite(const T& element)
		{
			this->add(element);
			this->removeDuplicates();
			return this->_self();
		}
		template <std::same_as<Self> A> Self& unite(const A& other)
		{
			this->add(other);
			this->removeDuplicates();
			return this->_self();
		}
		Self united(const T& element) const
		{
			Self result(this->_self());
			result.unite(element);
			return result;
		}
		template <std::same_as<Self> A> Self united(const A& other) const
		{
			Self result(this->_self());
			result.unite(other);
			return result;
		}
		// Repeated elements of the receiver all remain when the other holds their value.
		Self& intersect(const Self& other)
		{
			Self kept;
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				const_reference element = (*this)[i];
				if (other.has(element))
				{
					kept.add(element);
				}
			}
			static_cast<STD&>(*this) = std::move(static_cast<STD&>(kept));
			return this->_self();
		}
		Self intersected(const Self& other) const
		{
			Self result(this->_self());
			result.intersect(other);
			return result;
		}
		Self operator+(const T& element) const
		{
			Self result(this->_self());
			result.add(element);
			return result;
		}
		template <std::same_as<Self> A> Self operator+(const A& other) const
		{
			Self result(this->_self());
			result.add(other);
			return result;
		}
		Self operator-(const T& element) const
		{
			Self result(this->_self());
			result.removeAll(element);
			return result;
		}
		template <std::same_as<Self> A> Self operator-(const A& other) const
		{
			Self result(this->_self());
			result.removeAll(other);
			return result;
		}
		Self removed(const T& element) const
		{
			Self result(this->_self());
			result.remove(element);
			return result;
		}
		template <std::same_as<Self> A> Self removed(const A& other) const
		{
			Self result(this->_self());
			result.remove(other);
			return result;
		}
		Self removedDuplicates() const
		{
			Self result(this->_self());
			result.removeDuplicates();
			return result;
		}

		// Slicing

		// A count of 0 or less gives an empty result without any test.
		Self sub(int start, int count) const
		{
			Self result;
			if (count <= 0)
			{
				return result;
			}
			int size = this->size();
			if (start < 0)
			{
				start += size;
			}
			if (start < 0 || start >= size || count > size - start)
			{
				detail::throwContainerRange(start, count, 971);
			}
			auto begin = this->_iteratorAt(start);
			result.insert(result.end(), begin, std::next(begin, count));
			return result;
		}
		Self first(int count) const { return this->sub(0, count); }

		// Selecting; on ties min and max give the first of the equal elements.

		T min() const
		{
			return this->_select("min()", 671, [](const_reference later, const_reference current) { return later < current; });
		}
		template <class F> T min(F lessThan) const
		{
			return this->_select("min()", 683,
			                     [&lessThan](const_reference later, const_reference current) { return lessThan(later, current); });
		}
		T max() const
		{
			return this->_select("max()", 693, [](const_reference later, const_reference current) { return current < later; });
		}
		template <class F> T max(F lessThan) const
		{
			return this->_select("max()", 705,
			                     [&lessThan](const_reference later, const_reference current) { return lessThan(current, later); });
		}
		T random() const
		{
			if (STD::empty())
			{
				detail::throwContainerEmpty("random()", 716);
			}
			return this->at(this->_randomIndex());
		}
		// Independent draws, so an element may come more than once.
		Self randomized(int count) const
		{
			Self result;
			for (int i = 0; i < count; ++i)
			{
				result.add(this->at(this->_randomIndex()));
			}
			return result;
		}

		// Predicates, transforms and comparisons. Every walk reads through at(), so a callback that
		// shortens the receiver ends the walk with an index failure instead of reading freed memory.

		template <class P> Self findAll(P predicate) const
		{
			Self result;
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				const_reference element = this->at(i);
				if (predicate(element))
				{
					result.add(element);
				}
			}
			return result;
		}
		template <class P> bool matchesAny(P predicate) const
		{
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				if (predicate(this->at(i)))
				{
					return true;
				}
			}
			return false;
		}
		template <class P> bool matchesAll(P predicate) const
		{
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				if (!predicate(this->at(i)))
				{
					return false;
				}
			}
			return true;
		}
		template <class F> auto mapped(F function) const -> C<std::decay_t<std::invoke_result_t<F&, const_reference>>>
		{
			C<std::decay_t<std::invoke_result_t<F&, const_reference>>> result;
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				result.add(function(this->at(i)));
			}
			return result;
		}
		template <class U> C<U> cast() const
		{
			C<U> result;
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				result.add(detail::convertElement<U>(this->at(i)));
			}
			return result;
		}
		// Only the elements of dynamic type U survive; null pointers are left out.
		template <class U> C<U*> dynamicCast() const
		{
			C<U*> result;
			int rounds = this->size();
			for (int i = 0; i < rounds; ++i)
			{
				if (U* element = dynamic_cast<U*>(this->at(i)))
				{
					result.add(element);
				}
			}
			return result;
		}
		// Stable: equal elements keep their order.
		Self sorted() const
		{
			Self result(this->_self());
			if constexpr (requires(STD & list) { list.sort(); })
			{
				result.sort();
			}
			else
			{
				std::stable_sort(result.begin(), result.end());
			}
			return result;
		}
		Self reversed() const
		{
			Self result(this->_self());
			std::reverse(result.begin(), result.end());
			return result;
		}

		friend bool operator==(const Self& a, const Self& b)
		{
			int rounds = a.size();
			if (rounds != b.size())
			{
				return false;
			}
			for (int i = 0; i < rounds; ++i)
			{
				if (!(a.at(i) == b.at(i)))
				{
					return false;
				}
			}
			return true;
		}
		friend bool operator!=(const Self& a, const Self& b) { return !(a == b); }

	protected:
		Self& _self() { return static_cast<Self&>(*this); }
		const Self& _self() const { return static_cast<const Self&>(*this); }

		int _checkedIndex(int index, int line) const { return detail::checkedIndex(index, this->size(), line); }
		// Insertion positions are taken as passed: 0 to size.
		void _checkInsertIndex(int index, int line) const
		{
			if (index < 0 || index > this->size())
			{
				detail::throwContainerIndex(index, line);
			}
		}
		// Walks the links for a list; constant time for an array.
		typename STD::iterator _iteratorAt(int index) { return std::next(this->begin(), index); }
		typename STD::const_iterator _iteratorAt(int index) const { return std::next(this->begin(), index); }
		void _eraseAt(int index) { STD::erase(this->_iteratorAt(index)); }

		// Index = floor(size * R / 2^30) with R of 30 random bits, so it stays below size.
		int _randomIndex() const
		{
			int64_t bits = (int64_t)(dorvik::rand30() & 0x3FFFFFFF);
			return (int)(((int64_t)this->size() * bits) >> 30);
		}

		template <class Better> T _select(const char* operationName, int line, Better better) const
		{
			if (STD::empty())
			{
				detail::throwContainerEmpty(operationName, line);
			}
			auto choice = this->begin();
			for (auto it = std::next(choice); it != this->end(); ++it)
			{
				if (better(*it, *choice))
				{
					choice = it;
				}
			}
			return *choice;
		}
	};
} // namespace dorvik
