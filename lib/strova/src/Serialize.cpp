/*
 * Writes an object graph depth first and keeps the member lists, byte buffer and numbering this
 * needs. Writer puts out an object's number, class name and member count, then works through a
 * stack of frames: a nested object or an array of objects opens a frame that is finished before
 * its parent goes on. Object and string numbers live in the shared state(), so a repeat is its
 * number alone when the header asks for numbers. Bytes can wait in the state's pending buffer, so
 * a write is complete only after flush().
 */
#include <algorithm>
#include <deque>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/StreamBase.h"
#include "strova/strova.h"

namespace strova
{
	namespace detail
	{
		VariableList::~VariableList()
		{
			for (Variable* variable : this->variables)
			{
				// The list owns its variables. Entries given away by takeAt() are null here, and
				// deleting null does nothing.
				delete variable;
			}
		}

		int VariableList::find(const dstr& name) const
		{
			const int size = this->variables.size();
			// Everything before first has been taken and is null, so the search can start there.
			// Gaps further on are still possible, hence the null test below.
			for (int i = this->first; i < size; ++i)
			{
				const Variable* variable = this->variables[i];
				if (variable != nullptr && sameText(variable->name, name))
				{
					return i;
				}
			}
			return -1;
		}

		void VariableList::clear()
		{
			for (Variable* variable : this->variables)
			{
				delete variable;
			}
			this->variables.clear();
			// Without this, find() would skip the leading entries of whatever is put into the list
			// next.
			this->first = 0;
		}

		// The returned pointers stay owned by this list: they must not be deleted, nor used after
		// clear() or the destructor.
		darray<Variable*> VariableList::left() const
		{
			darray<Variable*> result;
			for (Variable* variable : this->variables)
			{
				if (variable != nullptr)
				{
					result.add(variable);
				}
			}
			return result;
		}

		void VariableList::removeAt(int index)
		{
			Variable* variable = this->variables.removeAt(index);
			delete variable;
		}

		void putLarge(const void* bytes, size_t count)
		{
			// Bytes already pending come earlier in the output, so they must leave before these
			// are buffered or written.
			flush();
			State& current = state();
			if (count <= sizeof(current.pending))
			{
				std::memcpy(current.pending, bytes, count);
				current.pendingSize = count;
				return;
			}
			const unsigned char* data = static_cast<const unsigned char*>(bytes);
			while (count > 0)
			{
				// writeRaw() takes its length as an int, so a large block goes in pieces of at
				// most 1 GiB: 2.5 GiB becomes 1, 1 and 0.5.
				const int chunk = (int)std::min<size_t>(count, 1u << 30);
				current.stream->writeRaw(data, chunk);
				data += chunk;
				count -= (size_t)chunk;
			}
		}

		void flush()
		{
			State& current = state();
			if (current.pendingSize > 0 && current.stream != nullptr)
			{
				current.stream->writeRaw(current.pending, (int)current.pendingSize);
			}
			// The buffer is emptied even when there is no stream; the pending bytes are then
			// dropped.
			current.pendingSize = 0;
		}

		Variable* VariableList::takeAt(int index)
		{
			Variable* variable = this->variables[index];
			// The caller now owns the variable. The slot is nulled instead of removed, so the
			// other indexes stay valid, and members taken in order keep first moving on and find()
			// short.
			this->variables[index] = nullptr;
			while (this->first < this->variables.size() && this->variables[this->first] == nullptr)
			{
				++this->first;
			}
			return variable;
		}
	} // namespace detail

	std::pair<uint32_t, bool> _assignObjectId(Serializable* object)
	{
		if (object == nullptr)
		{
			// Number 0 stands for null and is never new, so no body follows it.
			return {0, false};
		}
		detail::State& state = detail::state();
		// A new object is registered under the index it is about to get, so the add below must
		// follow directly. The first object gets index 0 and number 1; meeting it again finds 0
		// and returns 1, not new.
		const int known = state.objectIds.findOrAdd(object, state.objects.size());
		if (known >= 0)
		{
			return {(uint32_t)known + 1, false};
		}
		state.objects.add(object);
		return {(uint32_t)state.objects.size(), true};
	}

	std::pair<uint32_t, bool> _assignStringId(const dstr& string)
	{
		if (string.empty() || string[0] == '\0')
		{
			return {0, false};
		}
		detail::State& state = detail::state();
		// Member and class names come back with every object: a small table of recent strings, keyed by a cheap hash
		// of their first and last bytes, finds them without the map.
		// The first and last eight bytes (overlapping up to 16 bytes) and the length, mixed; shorter strings are
		// gathered byte by byte, as a partial copy to memory would stall the word loaded back from it.
		const size_t size = string.size();
		const unsigned char* bytes = (const unsigned char*)string.data();
		uint64_t first = 0;
		uint64_t last = 0;
		if (size >= 8)
		{
			std::memcpy(&first, bytes, 8);
			// For 12 bytes, first covers bytes 0 to 7 and last bytes 4 to 11.
			std::memcpy(&last, bytes + size - 8, 8);
		}
		else
		{
			for (size_t i = 0; i < size; ++i)
			{
				first = (first << 8) | bytes[i];
			}
			last = first;
		}
		const uint64_t hash = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^ (size * 0x165667B19E3779F9ull);
		// The top 9 bits pick the slot, 0 to 511, so recentStrings needs 512 entries.
		const size_t slot = (size_t)(hash >> 55);
		const int recent = state.recentStrings[slot];
		// Different strings can share a slot, so the text itself is compared; a mismatch only
		// costs the map lookup. Slots hold numbers from 1, which leaves 0 for an unused one.
		if (recent > 0 && detail::sameText(state.strings[recent - 1], string))
		{
			return {(uint32_t)recent, false};
		}
		auto it = state.stringIds.find(string);
		if (it != state.stringIds.end())
		{
			state.recentStrings[slot] = it->second + 1;
			return {(uint32_t)it->second + 1, false};
		}
		state.strings.add(string);
		// The map holds indexes from 0, the recent table and the result numbers from 1: the third
		// new string is stored as 2 here and as 3 in the table.
		state.stringIds[string] = state.strings.size() - 1;
		state.recentStrings[slot] = state.strings.size();
		return {(uint32_t)state.strings.size(), true};
	}

	void _writeString(const dstr& string)
	{
		detail::State& state = detail::state();
		if (state.header.stringNumbers)
		{
			auto [number, isNew] = _assignStringId(string);
			detail::dump(number);
			// The text follows a number only on its first use. An empty string is number 0 without
			// text.
			if (!isNew)
			{
				return;
			}
		}
		detail::dump(string);
	}

	namespace
	{
		bool isNumber(unsigned char code)
		{
			// The range test relies on the integer codes being consecutive. Codes accepted here
			// are written by writeArray() as one block of memory.
			return (code >= code::Int8 && code <= code::UInt64) || code == code::Float || code == code::Double;
		}

		template <class T> void dumpAt(const void* address)
		{
			detail::dump(*static_cast<const T*>(address));
		}

		// Writes one value of a code that holds no object, no enumeration and no container from address.
		void writePlain(unsigned char code, const void* address)
		{
			switch (code)
			{
			case code::Int8:
				return dumpAt<int8_t>(address);
			case code::UInt8:
				return dumpAt<uint8_t>(address);
			case code::Int16:
				return dumpAt<int16_t>(address);
			case code::UInt16:
				return dumpAt<uint16_t>(address);
			case code::Int32:
				return dumpAt<int32_t>(address);
			case code::UInt32:
				return dumpAt<uint32_t>(address);
			case code::Int64:
				return dumpAt<int64_t>(address);
			case code::UInt64:
				return dumpAt<uint64_t>(address);
			case code::Float:
				return dumpAt<float>(address);
			case code::Double:
				return dumpAt<double>(address);
			case code::Bool:
				return dumpAt<bool>(address);
			case code::Dstr:
				return _writeString(*static_cast<const dstr*>(address));
			case code::Dversion:
			{
				// Structures go out field by field, so their layout in memory, padding included,
				// never reaches the data.
				const dversion& version = *static_cast<const dversion*>(address);
				detail::dump((uint32_t)version.major);
				detail::dump((uint32_t)version.minor);
				detail::dump((uint32_t)version.revision);
				detail::dump((uint32_t)version.build);
				return;
			}
			case code::Mrect:
			{
				const mrect& rect = *static_cast<const mrect*>(address);
				detail::dump(rect.x);
				detail::dump(rect.y);
				detail::dump(rect.w);
				detail::dump(rect.h);
				return;
			}
			case code::Mvec2:
			{
				const mvec2& vector = *static_cast<const mvec2*>(address);
				detail::dump(vector.x);
				detail::dump(vector.y);
				return;
			}
			case code::Mvec3:
			{
				const mvec3& vector = *static_cast<const mvec3*>(address);
				detail::dump(vector.x);
				detail::dump(vector.y);
				detail::dump(vector.z);
				return;
			}
			default:
				return;
			}
		}

		// One open level of a write: the members of an object, or the elements of an array of objects.
		struct Frame
		{
			detail::VariableList members;
			// Null for an object's frame. Otherwise borrowed from a variable that a frame further
			// down the stack owns, which outlives this one because frames close last first.
			ArrayPtr* array = nullptr;
			int count = 0;
			int next = 0;
		};

		// Writes with a stack of its own, so the depth of the graph costs no machine stack.
		class Writer
		{
		public:
			void writeObject(Serializable* object)
			{
				if (!this->beginObject(object))
				{
					return;
				}
				while (!this->frames.empty())
				{
					// True means a frame was opened on top and must be finished first; false means
					// this one has nothing left, and popping it deletes its member variables.
					if (!this->step(this->frames.back()))
					{
						this->frames.pop_back();
					}
				}
			}

		protected:
			// A deque leaves existing frames in place when one is added, so the reference held by
			// step() stays valid and no frame with its owned variables is copied.
			std::deque<Frame> frames;

			Frame& push()
			{
				// An array of objects takes one level and the element being written another, so
				// both count towards the limit.
				if ((int)this->frames.size() >= maxNestingDepth)
				{
					detail::failTooDeep();
				}
				return this->frames.emplace_back();
			}

			// Writes the number, and for an object not written before its class and members: true when it opened them.
			bool beginObject(Serializable* object)
			{
				detail::State& state = detail::state();
				if (state.header.objectNumbers)
				{
					auto [number, isNew] = _assignObjectId(object);
					detail::dump(number);
					// Numbered before the body: a cycle back to an object being written is its number alone.
					if (!isNew)
					{
						return false;
					}
				}
				_writeString(object->getClassName());
				Frame& frame = this->push();
				// The frame takes over these variables and must keep them until the last member is
				// written, as nested arrays point into them.
				frame.members.variables = object->getVariables();
				frame.count = frame.members.variables.size();
				detail::dump((uint32_t)frame.count);
				return true;
			}

			bool step(Frame& frame)
			{
				while (frame.next < frame.count)
				{
					// Advanced before descending, so that the next call on this frame resumes with
					// the following entry.
					const int index = frame.next++;
					if (frame.array != nullptr)
					{
						if (this->beginObject(frame.array->objectAt(index)))
						{
							return true;
						}
						// The element was null or already numbered: its number is all there is to
						// write.
						continue;
					}
					Variable* variable = frame.members.variables[index];
					_writeString(variable->name);
					detail::dump((uint8_t)variable->type->getCode());
					if (this->beginVariable(variable))
					{
						return true;
					}
				}
				return false;
			}

			bool beginVariable(Variable* variable)
			{
				const unsigned char code = variable->type->getCode();
				switch (code)
				{
				case code::Denum:
					detail::dump((uint32_t) static_cast<EnumerationPtr*>(variable->pointer)->target().value);
					return false;
				case code::ValueObject:
					return this->beginObject(static_cast<ValueObjectPtr*>(variable->pointer)->target());
				case code::Object:
					return this->beginObject(static_cast<ObjectSlot*>(variable->pointer)->get());
				case code::Darray:
					return this->writeArray(variable);
				case code::Dmap:
				{
					if (!writeHead(variable))
					{
						return false;
					}
					// The keys, then the values, each as an array; keys are never objects.
					this->writeArray(variable->subVariables[0]);
					// The values come last because an array of objects only opens a frame here;
					// step() writes its elements after this returns.
					return this->writeArray(variable->subVariables[1]);
				}
				default:
					writePlain(code, detail::scalarAddress(variable->pointer, code));
					return false;
				}
			}

			// The count and, for a container that is not empty, its codes: true when elements follow.
			static bool writeHead(Variable* variable)
			{
				detail::dump(variable->containerSize);
				if (variable->containerSize == 0)
				{
					// An empty container is its count alone, without element codes.
					return false;
				}
				detail::dump((uint32_t)variable->type->subTypes.size());
				for (Type* subType : variable->type->subTypes)
				{
					detail::dump((uint8_t)subType->getCode());
				}
				return true;
			}

			bool writeArray(Variable* variable)
			{
				if (!writeHead(variable))
				{
					return false;
				}
				ArrayPtr* array = static_cast<ArrayPtr*>(variable->pointer);
				const int count = (int)variable->containerSize;
				const unsigned char code = variable->type->subTypes[0]->getCode();
				if (code == code::Object)
				{
					Frame& frame = this->push();
					frame.array = array;
					frame.count = count;
					return true;
				}
				if (isNumber(code))
				{
					// Needs the elements to lie next to each other and minimumSize() to equal
					// their size in memory: at 4 bytes each, 100 elements are one block of 400.
					// The head above has ruled out an empty array, so element 0 exists.
					detail::put(array->address(0), (size_t)count * detail::minimumSize(code));
				}
				else if (code == code::Denum)
				{
					for (int i = 0; i < count; ++i)
					{
						// The same 32-bit form as a single enumeration member.
						detail::dump((uint32_t)array->enumerationAt(i)->value);
					}
				}
				else
				{
					for (int i = 0; i < count; ++i)
					{
						writePlain(code, array->address(i));
					}
				}
				return false;
			}
		};
	} // namespace

	void _writeObject(Serializable* object)
	{
		// The frames last for this call only, while the numbers stay in state(): with object
		// numbers on, an object written by an earlier call on the same state is just its number.
		Writer writer;
		writer.writeObject(object);
	}
} // namespace strova
