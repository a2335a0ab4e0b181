#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"
#include "strova/Ptr.h"
#include "strova/Serializable.h"
#include "strova/Type.h"
#include "strova/Variable.h"

namespace dorvik
{
	class StreamBase;
}

namespace dorvikxml
{
	class Node;
}

namespace strova
{
	static_assert(std::endian::native == std::endian::little, "the format is little-endian and is read in place");

	// The format of the data being written or read.
	struct Header
	{
		dversion version;
		bool objectNumbers = true;
		bool stringNumbers = true;
	};

	namespace detail
	{
		// Byte-wise equality: dstr's own compares as C strings, measuring both each time.
		// Names are short: up to 16 bytes they are compared as two overlapping words each, without a call.
		inline bool sameText(const dstr& first, const dstr& second)
		{
			const size_t size = first.size();
			if (size != second.size())
			{
				return false;
			}
			const char* a = first.data();
			const char* b = second.data();
			if (size >= 8 && size <= 16)
			{
				uint64_t words[4];
				std::memcpy(&words[0], a, 8);
				std::memcpy(&words[1], a + size - 8, 8);
				std::memcpy(&words[2], b, 8);
				std::memcpy(&words[3], b + size - 8, 8);
				return words[0] == words[2] && words[1] == words[3];
			}
			if (size >= 4 && size < 8)
			{
				uint32_t words[4];
				std::memcpy(&words[0], a, 4);
				std::memcpy(&words[1], a + size - 4, 4);
				std::memcpy(&words[2], b, 4);
				std::memcpy(&words[3], b + size - 4, 4);
				return words[0] == words[2] && words[1] == words[3];
			}
			return std::memcmp(a, b, size) == 0;
		}
		struct SameText
		{
			bool operator()(const dstr& first, const dstr& second) const { return sameText(first, second); }
		};

		// Object numbers by address for the writer, which looks up every object it meets: open addressing.
		class ObjectNumbers
		{
		public:
			void clear()
			{
				if (this->slots.size() > 65536 || this->count > 0)
				{
					this->slots.assign(std::min<size_t>(this->slots.size(), 65536), Slot{});
				}
				this->count = 0;
			}
			// The number stored for object; when there is none, stores number and answers -1.
			int findOrAdd(const void* object, int number)
			{
				if ((this->count + 1) * 2 > this->slots.size())
				{
					this->grow();
				}
				const size_t mask = this->slots.size() - 1;
				for (size_t i = hash(object) & mask;; i = (i + 1) & mask)
				{
					Slot& slot = this->slots[i];
					if (slot.object == object)
					{
						return slot.number;
					}
					if (slot.object == nullptr)
					{
						slot = {object, number};
						++this->count;
						return -1;
					}
				}
			}

		private:
			struct Slot
			{
				const void* object = nullptr;
				int number = 0;
			};
			std::vector<Slot> slots;
			size_t count = 0;

			static size_t hash(const void* object) { return (size_t)(((uintptr_t)object >> 4) * 0x9E3779B97F4A7C15ull >> 20); }
			void grow()
			{
				std::vector<Slot> old = std::move(this->slots);
				this->slots.assign(std::max<size_t>(old.size() * 2, 1024), Slot{});
				this->count = 0;
				for (const Slot& slot : old)
				{
					if (slot.object != nullptr)
					{
						this->findOrAdd(slot.object, slot.number);
					}
				}
			}
		};

		// Where a slot that receives an object belongs, for the ownership of the graph.
		struct Holder
		{
			enum class Kind : uint8_t
			{
				Shared,
				Owned,
				Reference,
				// The root of a read, or an element of an array file: the caller owns it.
				Root,
				// The stand-in of an object held by value inside its owner.
				Value
			};
			Kind kind = Kind::Shared;
			// The number of the object whose member the slot is (0 for the root).
			uint32_t owner = 0;
		};
		inline Holder holderOf(Ownership ownership, uint32_t owner)
		{
			switch (ownership)
			{
			case Ownership::Owned:
				return {Holder::Kind::Owned, owner};
			case Ownership::Reference:
				return {Holder::Kind::Reference, owner};
			default:
				return {Holder::Kind::Shared, owner};
			}
		}
		constexpr Holder rootHolder = {Holder::Kind::Root, 0};

		// What a read knows of an object it numbered: record n - 1 belongs to object number n.
		struct ObjectRecord
		{
			static constexpr uint32_t rootOwner = 0xFFFFFFFFu;
			// The number of the object that owns it, rootOwner for the caller, 0 for nobody.
			uint32_t owner = 0;
			// Made by this read (else the constructor of another object made it, or it is held by value).
			bool created = false;
			// Also in a member of undeclared ownership: kept whatever else holds it.
			bool held = false;
		};

		// Per-call state shared by every entry point; guarded by the entry points' lock.
		struct State
		{
			dorvik::StreamBase* stream = nullptr;
			darray<Serializable*> objects;
			ObjectNumbers objectIds;
			darray<dstr> strings;
			std::unordered_map<dstr, int, std::hash<dstr>, SameText> stringIds;
			// Numbers (1-based, 0 for none) of strings numbered lately; see _assignStringId.
			int recentStrings[512] = {};
			Header header;
			// Bytes the binary reader may still take from the stream: counts are checked against it.
			int64_t remaining = 0;
			// What a read made, so that a read that fails can undo it: the objects it created, in order, and every
			// slot it stored one of them into.
			darray<Serializable*> created;
			darray<SlotReset> resets;
			// One per entry of objects. An object the read made in a member that only refers to it may be left without
			// an owner: set when that happened, so a read that succeeds looks for such objects.
			std::vector<ObjectRecord> records;
			bool ownerless = false;
			// A binary read of a memory stream takes the bytes in place: the next byte and the end; null otherwise.
			const unsigned char* cursor = nullptr;
			const unsigned char* end = nullptr;
			const unsigned char* inPlaceBegin = nullptr;
			int64_t inPlaceStart = 0;
			// Written bytes gathered before they go to the stream in large pieces.
			unsigned char pending[1 << 16];
			size_t pendingSize = 0;
		};

		// Guarded by the entry points' lock; every read and write step reaches it, so it is one load away.
		extern State* const currentState;
		inline State& state()
		{
			return *currentState;
		}
		Header libraryHeader();

		// Sets every stored slot back to null and deletes the objects the failed read created, last first.
		void undoRead();
		// After a read that succeeded: frees the objects it made that nothing owns (only references reach them, or
		// owners that nothing owns), each once, with every slot that holds one set to null first; logs what it freed.
		void releaseOwnerless();
		// Gives object the next number and its record as held by holder; answers the number.
		uint32_t numberObject(Serializable* object, bool created, const Holder& holder);
		// A skipped object takes a number too (later numbers stay aligned); a reference to it yields null.
		void numberSkipped();
		// Set while an entry point runs on this thread: containers then bind no sub-variable per element, as the
		// readers and the writer go through the elements themselves.
		void setElementBinding(bool bind);
		// Stores a number read under a compatible numeric code into the member of code target at address.
		template <class S> void storeCompatible(S value, unsigned char target, void* address);
		// The address a scalar pointer of the code points at.
		void* scalarAddress(Ptr* pointer, unsigned char code);
		[[noreturn]] void failTooDeep();

		// Throws dorvik::_Exception positioned at the given unit and line, with a printf-formatted text.
		[[noreturn]] void fail(const char* unit, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

		// Reads exactly count bytes; fewer throws (truncated data is an error, never zeros).
		void readBytes(void* buffer, uint32_t count);
		template <class T> T load()
		{
			T value;
			State& current = state();
			if (current.end - current.cursor >= (ptrdiff_t)sizeof(T))
			{
				std::memcpy(&value, current.cursor, sizeof(T));
				current.cursor += sizeof(T);
				current.remaining -= (int64_t)sizeof(T);
				return value;
			}
			readBytes(&value, sizeof(T));
			return value;
		}
		// From here on the binary read takes a memory stream's bytes in place; _finish moves the stream past them.
		void beginInPlaceRead();

		// Appends bytes to what the writer sends to the stream; flush sends them.
		void flush();
		void putLarge(const void* bytes, size_t count);
		inline void put(const void* bytes, size_t count)
		{
			State& current = state();
			if (current.pendingSize + count <= sizeof(current.pending))
			{
				std::memcpy(current.pending + current.pendingSize, bytes, count);
				current.pendingSize += count;
				return;
			}
			putLarge(bytes, count);
		}
		template <class T> void dump(T value)
		{
			put(&value, sizeof(T));
		}
		// The stream's form of a string: its length as a 32-bit number, then its bytes.
		inline void dump(const dstr& value)
		{
			dump((int32_t)value.size());
			put(value.data(), value.size());
		}
		// Refuses a stored count of elements of at least bytesEach bytes each that the rest of the stream cannot hold.
		void checkCount(uint64_t count, uint64_t bytesEach, const char* what, const dstr& name = dstr());
		// The fewest bytes one value of the code takes in the binary form.
		uint32_t minimumSize(unsigned char code);

		// An object slot of no particular class: the root of a read, or the stand-in for a value object.
		class PlainSlot : public ObjectSlot
		{
		public:
			explicit PlainSlot(Serializable*& target) : target(target) {}
			Serializable* get() const override { return this->target; }
			bool set(Serializable* object) override
			{
				this->target = object;
				return true;
			}
			SlotReset resetter() const override { return {&this->target, &resetPointer<Serializable>}; }

		protected:
			Serializable*& target;
		};

		// Owns a member list and deletes whatever is left of it, also when a step throws.
		class VariableList
		{
		public:
			darray<Variable*> variables;
			VariableList() = default;
			explicit VariableList(darray<Variable*>&& variables) : variables(std::move(variables)) {}
			~VariableList();
			VariableList(VariableList&& other) noexcept : variables(std::move(other.variables)), first(other.first)
			{
				other.variables.clear();
				other.first = 0;
			}
			VariableList(const VariableList&) = delete;
			VariableList& operator=(const VariableList&) = delete;
			// Index of the first variable with the name, -1 when none.
			int find(const dstr& name) const;
			void removeAt(int index);
			// Takes the variable at index out of the list, leaving null in its place; the caller owns it.
			Variable* takeAt(int index);
			// The variables not taken, in order.
			darray<Variable*> left() const;
			// Deletes the variables not taken and empties the list.
			void clear();

		protected:
			// Members are mostly stored in the order they are bound: the search starts after those taken from the front.
			int first = 0;
		};

		// The element at index of an array of object pointers, seen as a slot.
		class ElementSlot : public ObjectSlot
		{
		public:
			ElementSlot(ArrayPtr* array, int index) : array(array), index(index) {}
			Serializable* get() const override { return this->array->objectAt(this->index); }
			bool set(Serializable* object) override { return this->array->setObjectAt(this->index, object); }
			SlotReset resetter() const override { return this->array->resetterAt(this->index); }

		protected:
			ArrayPtr* array;
			int index;
		};

		// Stores a loaded object into slot; an object of another class is refused with an exception.
		void storeObject(ObjectSlot& slot, Serializable* object, const dstr& variableName);
		// A reference to an object already read (number counted from 1; 0 is null) stored into slot; false
		// when the number is new and the object itself follows. record: the slot is reset if the read fails.
		// An object that has an owner is refused for a second one.
		bool storeKnownObject(ObjectSlot& slot, uint32_t number, const dstr& variableName, bool record, const Holder& holder);
		// The object whose body follows, stored into slot: the one the slot holds already, else a new one from the
		// factory (deleted again when the slot refuses it); numbered and recorded as held by holder.
		Serializable* objectForBody(ObjectSlot& slot, const dstr& className, const dstr& variableName, bool record, const Holder& holder);
		// Stores the loaded keys and values into the map member (its size checks passed), keeps the resets of its
		// values, and takes away from the values a later equal key replaced the map as their owner.
		void applyMap(Variable* map);
		void warnUnknownAndMissing(const dstr& className, const darray<dstr>& unknown, const darray<Variable*>& missing);
	} // namespace detail

	// Shared steps (Serialize.cpp, Deserialize.cpp, DeserializeXml.cpp, Utility.cpp).
	void _start(dorvik::StreamBase* stream);
	void _finish();

	void _writeObject(Serializable* object);
	void _writeString(const dstr& string);
	// (number, new?)
	std::pair<uint32_t, bool> _assignObjectId(Serializable* object);
	std::pair<uint32_t, bool> _assignStringId(const dstr& string);

	void _readHeader(dorvik::StreamBase* stream, Header& header);
	void _checkVersion();
	bool _isCompatibleType(unsigned char first, unsigned char second);
	Type::Identifier _readTypeCode();
	// Reads one object, its whole graph, into target; the slot's reset is kept when record is set.
	void _readObject(ObjectSlot& target, const dstr& variableName, bool record, const detail::Holder& holder = detail::rootHolder);
	void _readString(dstr& target);
	// The string at the read position: the pool's own when it is a number read before, else read into scratch.
	// The reference holds until the next string is read.
	const dstr& readPooledString(dstr& scratch);
	bool _getPooledString(uint32_t number, dstr& target);

	void _readXmlHeader(dorvikxml::Node* root, Header& header);
	void _readXmlObject(dorvikxml::Node* node, ObjectSlot& target, const dstr& variableName, bool record,
	                    const detail::Holder& holder = detail::rootHolder);
	void _readXmlObjects(dorvikxml::Node* node, darray<Serializable*>& out);
} // namespace strova
