/*
 * Rebuilds an object graph from its binary form, sharing the stream, the string pool and the
 * object list held in detail::state(). A Reader keeps a stack of frames for object bodies, arrays
 * of objects and nested data to skip, and works on the top frame until it opens another or ends.
 * Stored members are matched by name to the bindings from getVariables, then read, converted or
 * skipped. Skipped strings and objects are still numbered, since later references count them.
 * readBytes lowers the count of bytes left, and checkCount holds stored counts against it before
 * memory is taken for them.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "dorvik/StreamBase.h"
#include "dorvik/Util.h"
#include "strova/Factory.h"
#include "strova/strova.h"

namespace strova
{
	namespace
	{
		// Name reference and type code: the fewest bytes a stored variable takes.
		constexpr uint64_t storedVariableSize = 5;

		// The stored type code at the position; a value that is no code throws as Type::Identifier::fromUint does.
		unsigned char readCode()
		{
			// Built once, on the first call, and indexed by the raw byte, so a lookup needs no
			// search among the codes.
			static const std::array<bool, 256> known = []
			{
				std::array<bool, 256> codes{};
				for (unsigned char code :
				     {code::None,   code::Int8,  code::UInt8,  code::Int16, code::UInt16,      code::Int32,  code::UInt32, code::Int64,
				      code::UInt64, code::Float, code::Double, code::Bool,  code::ValueObject, code::Object, code::Dstr,   code::Dversion,
				      code::Denum,  code::Mrect, code::Mvec2,  code::Mvec3, code::Darray,      code::Dmap})
				{
					codes[code] = true;
				}
				return codes;
			}();
			const uint8_t code = detail::load<uint8_t>();
			if (!known[code])
			{
				// Called for its throw alone; the result is dropped.
				Type::Identifier::fromUint(code);
			}
			return code;
		}

		// readHead refuses these codes as element types of a member, while the skipping code
		// accepts them and walks into them.
		bool isContainer(unsigned char code)
		{
			return code == code::Darray || code == code::Dmap;
		}

		// Numbers are stored as they lie in memory, so an array of them is one block.
		bool isNumber(unsigned char code)
		{
			return (code >= code::Int8 && code <= code::UInt64) || code == code::Float || code == code::Double;
		}

		// T must have the size of the member at address; signed and unsigned members share the
		// unsigned load, so a stored byte FF becomes -1 in an int8_t member.
		template <class T> void loadInto(void* address)
		{
			*static_cast<T*>(address) = detail::load<T>();
		}

		// Reads one value of a code that holds no object, no enumeration and no container into the member at address.
		void readPlain(unsigned char code, void* address)
		{
			// A code without a case here consumes no bytes, so callers must deal with objects,
			// enumerations and containers first or the position would be wrong for the next value.
			switch (code)
			{
			case code::Int8:
			case code::UInt8:
				return loadInto<uint8_t>(address);
			case code::Int16:
			case code::UInt16:
				return loadInto<uint16_t>(address);
			case code::Int32:
			case code::UInt32:
				return loadInto<uint32_t>(address);
			case code::Int64:
			case code::UInt64:
				return loadInto<uint64_t>(address);
			case code::Float:
				return loadInto<float>(address);
			case code::Double:
				return loadInto<double>(address);
			// Any byte but zero becomes true, so the member gets a proper bool rather than the raw
			// byte.
			case code::Bool:
				*static_cast<bool*>(address) = detail::load<uint8_t>() != 0;
				return;
			case code::Dstr:
				return _readString(*static_cast<dstr*>(address));
			case code::Dversion:
			{
				dversion& version = *static_cast<dversion*>(address);
				version.major = detail::load<uint32_t>();
				version.minor = detail::load<uint32_t>();
				version.revision = detail::load<uint32_t>();
				version.build = detail::load<uint32_t>();
				return;
			}
			case code::Mrect:
			{
				mrect& rect = *static_cast<mrect*>(address);
				rect.x = detail::load<float>();
				rect.y = detail::load<float>();
				rect.w = detail::load<float>();
				rect.h = detail::load<float>();
				return;
			}
			case code::Mvec2:
			{
				mvec2& vector = *static_cast<mvec2*>(address);
				vector.x = detail::load<float>();
				vector.y = detail::load<float>();
				return;
			}
			case code::Mvec3:
			{
				mvec3& vector = *static_cast<mvec3*>(address);
				vector.x = detail::load<float>();
				vector.y = detail::load<float>();
				vector.z = detail::load<float>();
				return;
			}
			default:
				return;
			}
		}

		// Reads a number stored under code stored into the member of the compatible code declared at address.
		void readCompatible(unsigned char stored, unsigned char declared, void* address)
		{
			// The stored code picks the load, so the bytes consumed are those that were written:
			// an Int16 read into an Int64 member takes 2 bytes, not 8. The declared code matters
			// only for the conversion.
			switch (stored)
			{
			case code::Int8:
				return detail::storeCompatible(detail::load<int8_t>(), declared, address);
			case code::UInt8:
				return detail::storeCompatible(detail::load<uint8_t>(), declared, address);
			case code::Int16:
				return detail::storeCompatible(detail::load<int16_t>(), declared, address);
			case code::UInt16:
				return detail::storeCompatible(detail::load<uint16_t>(), declared, address);
			case code::Int32:
				return detail::storeCompatible(detail::load<int32_t>(), declared, address);
			case code::UInt32:
				return detail::storeCompatible(detail::load<uint32_t>(), declared, address);
			case code::Int64:
				return detail::storeCompatible(detail::load<int64_t>(), declared, address);
			case code::UInt64:
				return detail::storeCompatible(detail::load<uint64_t>(), declared, address);
			case code::Float:
				return detail::storeCompatible(detail::load<float>(), declared, address);
			case code::Double:
				return detail::storeCompatible(detail::load<double>(), declared, address);
			default:
				return;
			}
		}

		// Reads and drops the bytes through a small buffer, 10000 of them as 4096, 4096 and 1808.
		// Going through readBytes keeps the count of bytes left right and makes truncated data
		// throw.
		void skipBytes(uint64_t count)
		{
			unsigned char buffer[4096];
			while (count > 0)
			{
				const uint32_t chunk = (uint32_t)std::min<uint64_t>(count, sizeof(buffer));
				detail::readBytes(buffer, chunk);
				count -= chunk;
			}
		}

		// readBytes takes a 32-bit count, which a large array can exceed: 600 million doubles are
		// 4.8 billion bytes, read as four chunks of 1 GiB and a rest.
		void readBlock(void* address, uint64_t count)
		{
			unsigned char* bytes = static_cast<unsigned char*>(address);
			while (count > 0)
			{
				const uint32_t chunk = (uint32_t)std::min<uint64_t>(count, 1u << 30);
				detail::readBytes(bytes, chunk);
				bytes += chunk;
				count -= chunk;
			}
		}

		// One open level of a read: the members of an object, the elements of an array of objects, or data skipped.
		struct Frame
		{
			// The first two kinds fill objects; the Skip kinds only move past data that has no
			// member to go to.
			enum class Kind
			{
				Members,
				Elements,
				SkipMembers,
				SkipElements,
				// The two arrays of a skipped map, its keys and its values, each with a count and
				// type list of its own.
				SkipArrays
			};
			Kind kind = Kind::Members;
			uint32_t count = 0;
			// Advanced before the item is read, so a frame that is resumed after a nested one goes
			// on with the following item.
			uint32_t next = 0;
			// Members: the class, the members not read yet, the stored names the class does not have.
			dstr className;
			detail::VariableList members;
			darray<dstr> unknown;
			// Elements: the container variable (a map's, when the elements are its values) and the array read into.
			std::unique_ptr<Variable> container;
			// Points into the bindings that container owns, so it is valid only as long as
			// container is kept.
			ArrayPtr* array = nullptr;
			dstr name;
			// Handed on with each element; false for map values, which are read into the map's
			// temporary array and not into the member itself.
			bool record = true;
			bool mapValues = false;
			// Members: the number of the object; Elements: of the object whose member the array is.
			uint32_t object = 0;
			// SkipElements: the code of the elements.
			unsigned char code = code::None;
		};

		// Reads the binary form with a stack of its own, so the nesting depth of the data costs no machine stack.
		class Reader
		{
		public:
			Reader() { this->frames.reserve(32); }

			// When beginObject returns false, a null or a known number was the whole object and
			// there is no frame to run.
			void readObject(ObjectSlot& slot, const dstr& name, bool record, const detail::Holder& holder)
			{
				if (this->beginObject(slot, name, record, holder))
				{
					this->run();
				}
			}

		protected:
			// The open levels are the first depth frames; those past it are cleared, kept for the next level opened.
			// Moved as it grows: a frame is not touched once it has opened another.
			std::vector<Frame> frames;
			int depth = 0;
			dstr scratch;

			// May move all frames, so references to a Frame taken before the call must not be used
			// after it. Sets the kind only: the other fields hold their defaults, either new or
			// left so by clear.
			Frame& push(Frame::Kind kind)
			{
				// With the limit at 100000, that many levels can be open; opening one more throws.
				if (this->depth >= maxNestingDepth)
				{
					detail::failTooDeep();
				}
				if (this->depth == (int)this->frames.size())
				{
					this->frames.emplace_back();
				}
				Frame& frame = this->frames[this->depth++];
				frame.kind = kind;
				return frame;
			}

			// A true step means a new frame is on top and goes first. A false step opened nothing,
			// so frame is still valid here; finish must come before clear, as it uses the members
			// and the container that clear drops.
			void run()
			{
				while (this->depth > 0)
				{
					Frame& frame = this->frames[this->depth - 1];
					if (!this->step(frame))
					{
						this->finish(frame);
						clear(frame);
						--this->depth;
					}
				}
			}

			// Resets every field but kind, which push sets. A field added to Frame must be reset
			// here too, or it leaks into the next level opened at this depth.
			static void clear(Frame& frame)
			{
				frame.count = 0;
				frame.next = 0;
				frame.className.clear();
				frame.members.clear();
				frame.unknown.clear();
				frame.container.reset();
				frame.array = nullptr;
				frame.name.clear();
				frame.record = true;
				frame.mapValues = false;
				frame.object = 0;
				frame.code = code::None;
			}

			// Reads on in the frame until it opens another (true) or is done (false).
			bool step(Frame& frame)
			{
				switch (frame.kind)
				{
				case Frame::Kind::Members:
					return this->stepMembers(frame);
				case Frame::Kind::Elements:
				{
					// Made as a local value, as the frame may move once beginObject opens another.
					const detail::Holder holder = detail::holderOf(frame.array->elementOwnership, frame.object);
					while (frame.next < frame.count)
					{
						detail::ElementSlot slot(frame.array, (int)frame.next++);
						if (this->beginObject(slot, frame.name, frame.record, holder))
						{
							return true;
						}
					}
					return false;
				}
				case Frame::Kind::SkipMembers:
					while (frame.next < frame.count)
					{
						++frame.next;
						dstr ignored;
						// The name has to be read as a string, not jumped over: its first
						// appearance carries the text and takes a number in the pool, which later
						// names refer to.
						_readString(ignored);
						if (this->beginSkip(readCode()))
						{
							return true;
						}
					}
					return false;
				case Frame::Kind::SkipElements:
					while (frame.next < frame.count)
					{
						++frame.next;
						if (this->beginSkip(frame.code))
						{
							return true;
						}
					}
					return false;
				case Frame::Kind::SkipArrays:
					while (frame.next < frame.count)
					{
						++frame.next;
						// Each array starts with its own head, so it is skipped as a container
						// rather than as an element.
						if (this->beginSkipContainer(code::Darray))
						{
							return true;
						}
					}
					return false;
				}
				return false;
			}

			// A plain array of objects needs nothing more, as its elements were read in place. Map
			// values were read into a temporary array and enter the map only now, when the last of
			// them is complete.
			void finish(Frame& frame)
			{
				if (frame.kind == Frame::Kind::Members)
				{
					// Unknown and missing names are warned about and do not stop the read; a
					// missing member keeps the value the object already had.
					if (frame.unknown.size() > 0 || frame.members.variables.size() > 0)
					{
						detail::warnUnknownAndMissing(frame.className, frame.unknown, frame.members.left());
					}
				}
				else if (frame.kind == Frame::Kind::Elements && frame.mapValues)
				{
					this->finishMap(frame.container.get());
				}
			}

			// Reads the number or the class and opens the object's members; false when a number or null was all.
			bool beginObject(ObjectSlot& slot, const dstr& name, bool record, const detail::Holder& holder)
			{
				detail::State& state = detail::state();
				// Without object numbers in the header no number is stored, and the class name
				// follows at once.
				if (state.header.objectNumbers && detail::storeKnownObject(slot, detail::load<uint32_t>(), name, record, holder))
				{
					return false;
				}
				// The pool's string or the scratch: good until the next string is read, after the frame has its copy.
				const dstr& className = readPooledString(this->scratch);
				// The writer numbers each object once, before its members: the next number is this one.
				Serializable* object = detail::objectForBody(slot, className, name, record, holder);
				Frame& frame = this->push(Frame::Kind::Members);
				// Relies on objectForBody having just numbered this object; nothing may be
				// numbered between the two.
				frame.object = (uint32_t)state.records.size();
				frame.className = className;
				frame.members.variables = object->getVariables();
				frame.count = detail::load<uint32_t>();
				// A variable takes at least 4 bytes of name and 1 of code: with 40 bytes left a
				// count of 8 passes and 9 throws.
				detail::checkCount(frame.count, storedVariableSize, "variables of ", frame.className);
				return true;
			}

			// Pairs each stored variable with a binding by name, so the stored order need not be
			// the order of getVariables. Returns true as soon as a nested frame is open and goes
			// on from next when that one is done.
			bool stepMembers(Frame& frame)
			{
				while (frame.next < frame.count)
				{
					++frame.next;
					const dstr& name = readPooledString(this->scratch);
					const int index = frame.members.find(name);
					const unsigned char stored = readCode();
					if (index < 0)
					{
						// Copied before the skip, which may add strings to the pool that name can
						// refer into.
						frame.unknown.add(name);
						if (this->beginSkip(stored))
						{
							return true;
						}
						continue;
					}
					// Taken out of the list, so what is left at the end is what was not stored. A
					// name that is stored again finds no binding, unless the class binds it twice,
					// and is skipped as unknown.
					std::unique_ptr<Variable> variable(frame.members.takeAt(index));
					const unsigned char declared = variable->type->getCode();
					if (declared == stored)
					{
						if (this->beginVariable(stored, variable, frame.object))
						{
							return true;
						}
					}
					else if (_isCompatibleType(declared, stored))
					{
						dlog::warn(logTag, "Using compatible type for: " + variable->name);
						readCompatible(stored, declared, detail::scalarAddress(variable->pointer, declared));
					}
					else
					{
						// Both codes are shown in hexadecimal: a declared Int32 reads 05, a stored
						// Dstr 81.
						detail::fail("Deserialize", 299, "Variable type of '%s' has changed. Expected: %02X, Got: %02X",
						             variable->name.c_str(), declared, (unsigned)stored);
					}
				}
				return false;
			}

			// Reads a member of its own declared code for the object numbered owner; a frame that reads objects of it may
			// take the variable.
			bool beginVariable(unsigned char code, std::unique_ptr<Variable>& variable, uint32_t owner)
			{
				// True means a frame was opened and the caller must return at once; false means
				// the value has been read completely.
				switch (code)
				{
				case code::Object:
				{
					ObjectSlot* slot = static_cast<ObjectSlot*>(variable->pointer);
					// The frame opened for the object keeps neither the slot nor the variable, so
					// the variable may be freed when stepMembers returns.
					return this->beginObject(*slot, variable->name, true, detail::holderOf(slot->ownership, owner));
				}
				case code::ValueObject:
				{
					// A stored null or number only changes the stand-in, never the member object.
					Serializable* member = static_cast<ValueObjectPtr*>(variable->pointer)->target();
					detail::PlainSlot slot(member);
					return this->beginObject(slot, variable->name, false, {detail::Holder::Kind::Value, owner});
				}
				case code::Denum:
					// Stored as it is, not checked against the enumeration's registered values.
					static_cast<EnumerationPtr*>(variable->pointer)->target().value = (int)detail::load<uint32_t>();
					return false;
				case code::Darray:
				{
					// The plain pointer is taken first because readArray may move the variable
					// into a frame. The Variable itself stays where it is, so array and its name
					// remain valid.
					Variable* array = variable.get();
					return this->readArray(array, variable, true, false, array->name, owner);
				}
				case code::Dmap:
					return this->beginMap(variable, owner);
				default:
					readPlain(code, detail::scalarAddress(variable->pointer, code));
					return false;
				}
			}

			// The stored count and codes of a container; 0 codes when it is empty. The member is grown and checked.
			uint32_t readHead(Variable* variable, Type::Identifier stored, unsigned char* codes)
			{
				// The stored count is kept even when it is 0, as finishMap compares the counts of
				// the two arrays.
				variable->containerSize = detail::load<uint32_t>();
				// An empty container stores its count alone, with no type list after it; reading
				// on would take bytes of the next variable.
				if (variable->containerSize == 0)
				{
					return 0;
				}
				// The element type is not known yet, so one byte each is the least to ask; arrays
				// are checked again below. Ten doubles with 65 bytes left pass here, but after 5
				// bytes of type list the 80 they need exceed the 60 left, and the second check
				// throws.
				detail::checkCount(variable->containerSize, 1, "elements of ", variable->name);
				const uint32_t typeCount = detail::load<uint32_t>();
				const int declaredCount = variable->type->subTypes.size();
				// The caller's codes array has room for two, so no larger count may reach the loop
				// below.
				if (typeCount != (uint32_t)declaredCount || typeCount > 2)
				{
					detail::fail("Deserialize", 105, "Number of types for container does not match. Expected: %d, Got: %d", declaredCount,
					             (int)typeCount);
				}
				for (uint32_t i = 0; i < typeCount; ++i)
				{
					const unsigned char code = readCode();
					if (isContainer(code))
					{
						detail::fail("Deserialize", 113, "Template container within a template container detected, not supported: %02X",
						             code);
					}
					codes[i] = code;
				}
				if (typeCount == 1)
				{
					detail::checkCount(variable->containerSize, detail::minimumSize(codes[0]), "elements of ", variable->name);
				}
				// Comes after the checks because it grows an array member to the stored count.
				variable->createSubVariables(stored);
				return typeCount;
			}

			// Reads the array member variable of the object numbered object; objects in it are read by a frame that takes
			// owner.
			bool readArray(Variable* variable, std::unique_ptr<Variable>& owner, bool record, bool mapValues, const dstr& name,
			               uint32_t object)
			{
				unsigned char codes[2];
				// Either 1 or 0 comes back for an array, and 0 means it is empty and nothing
				// follows.
				if (this->readHead(variable, Type::Identifier::Darray, codes) != 1)
				{
					return false;
				}
				ArrayPtr* array = static_cast<ArrayPtr*>(variable->pointer);
				const int count = array->size();
				const unsigned char declared = variable->type->subTypes[0]->getCode();
				if (declared == codes[0])
				{
					if (declared == code::Object)
					{
						Frame& frame = this->push(Frame::Kind::Elements);
						// The frame keeps the bindings alive until its last element is read. For
						// map values, owner is the whole map variable, which finishMap needs;
						// variable is then one of its sub-variables.
						frame.container = std::move(owner);
						frame.array = array;
						frame.count = (uint32_t)count;
						frame.name = name;
						frame.record = record;
						frame.mapValues = mapValues;
						frame.object = object;
						return true;
					}
					if (isNumber(declared))
					{
						// Right only while minimumSize gives the exact size of a number in memory:
						// 1000 Int32 elements are one read of 4000 bytes. The count is above 0
						// here, so element 0 exists.
						readBlock(array->address(0), (uint64_t)count * detail::minimumSize(declared));
					}
					else if (declared == code::Denum)
					{
						for (int i = 0; i < count; ++i)
						{
							// An enumeration object is more than its number, so the stored 4 bytes
							// go into its value and the array cannot be read as one block.
							array->enumerationAt(i)->value = (int)detail::load<uint32_t>();
						}
					}
					else
					{
						// Strings, versions, vectors and rectangles are read field by field, and
						// bools are turned into true or false one at a time.
						for (int i = 0; i < count; ++i)
						{
							readPlain(declared, array->address(i));
						}
					}
					return false;
				}
				if (_isCompatibleType(declared, codes[0]))
				{
					// One warning covers the whole array, while the conversion is done for each
					// element.
					dlog::warn(logTag, "Using compatible subtype for: " + variable->name);
					for (int i = 0; i < count; ++i)
					{
						readCompatible(codes[0], declared, array->address(i));
					}
					return false;
				}
				detail::fail("Deserialize", 143, "Variable subtype of '%s' has changed. Expected: %02X, Got: %02X", variable->name.c_str(),
				             declared, codes[0]);
			}

			// Reads the keys completely, then the values, both into temporary arrays. Values that
			// are objects leave a frame open that takes the map variable, and the map is filled
			// when that frame finishes.
			bool beginMap(std::unique_ptr<Variable>& variable, uint32_t object)
			{
				Variable* map = variable.get();
				unsigned char codes[2];
				if (this->readHead(map, Type::Identifier::Dmap, codes) != 2)
				{
					return false;
				}
				// The keys, then the values, each stored as an array; keys are never objects.
				std::unique_ptr<Variable> none;
				this->readArray(map->subVariables[0], none, false, false, map->subVariables[0]->name, object);
				// Errors about the values name the map.
				if (this->readArray(map->subVariables[1], variable, false, true, map->name, object))
				{
					return true;
				}
				// Reached when the values needed no frame, so both arrays are complete already.
				this->finishMap(map);
				return false;
			}

			void finishMap(Variable* map)
			{
				const uint32_t keys = map->subVariables[0]->containerSize;
				const uint32_t values = map->subVariables[1]->containerSize;
				// Keys and values pair up by index, so 3 keys with 2 values would leave a key
				// without a value.
				if (keys != values)
				{
					detail::fail("Deserialize", 127, "Variable '%s' has container sub-variables that have different sizes: %u,%u",
					             map->name.c_str(), keys, values);
				}
				detail::applyMap(map);
			}

			// Moves past one value of the stored code, whose length must be found without a
			// binding. True means a frame was opened for the rest of it.
			bool beginSkip(unsigned char stored)
			{
				switch (stored)
				{
				case code::None:
					return false;
				case code::Dstr:
				{
					dstr ignored;
					// Read as a string so that a text seen here for the first time still gets its
					// number in the pool.
					_readString(ignored);
					return false;
				}
				case code::Object:
				case code::ValueObject:
					return this->beginSkipObject();
				case code::Darray:
				case code::Dmap:
					return this->beginSkipContainer(stored);
				default:
					skipBytes(detail::minimumSize(stored));
					return false;
				}
			}

			bool beginSkipObject()
			{
				detail::State& state = detail::state();
				if (state.header.objectNumbers)
				{
					const uint32_t number = detail::load<uint32_t>();
					// Null and known numbers have no body after them. With 3 objects known, 0 to 3
					// end here, while 4 is followed by a class name and members.
					if (number == 0 || number <= (uint32_t)state.objects.size())
					{
						return false;
					}
				}
				dstr className;
				_readString(className);
				if (state.header.objectNumbers)
				{
					// The skipped object uses up a number as the writer's did, and does so before
					// its members, which may hold new objects with numbers of their own.
					detail::numberSkipped();
				}
				const uint32_t count = detail::load<uint32_t>();
				detail::checkCount(count, storedVariableSize, "variables of ", className);
				this->push(Frame::Kind::SkipMembers).count = count;
				return true;
			}

			bool beginSkipContainer(unsigned char stored)
			{
				const uint32_t count = detail::load<uint32_t>();
				if (count == 0)
				{
					return false;
				}
				detail::checkCount(count, 1, "elements of a skipped container");
				const uint32_t typeCount = detail::load<uint32_t>();
				const int expected = stored == code::Dmap ? 2 : 1;
				if (typeCount != (uint32_t)expected)
				{
					detail::fail("Deserialize", 170, "Number of types for container does not match. Expected: %d, Got: %d", expected,
					             (int)typeCount);
				}
				unsigned char codes[2];
				for (uint32_t i = 0; i < typeCount; ++i)
				{
					codes[i] = readCode();
				}
				if (stored == code::Dmap)
				{
					// The codes in the map's head were read only to get past them; the two arrays
					// that follow repeat their types.
					this->push(Frame::Kind::SkipArrays).count = 2;
					return true;
				}
				const unsigned char element = codes[0];
				detail::checkCount(count, detail::minimumSize(element), "elements of a skipped container");
				switch (element)
				{
				case code::None:
					return false;
				case code::Dstr:
				case code::Object:
				case code::ValueObject:
				case code::Darray:
				case code::Dmap:
				{
					// These elements differ in length, so they are walked one by one instead of
					// being skipped as a block.
					Frame& frame = this->push(Frame::Kind::SkipElements);
					frame.count = count;
					frame.code = codes[0];
					return true;
				}
				default:
					// Widened before multiplying, so that a large count cannot wrap in 32 bits;
					// 500 Mvec3 elements are 6000 bytes.
					skipBytes((uint64_t)count * detail::minimumSize(element));
					return false;
				}
			}
		};
	} // namespace

	namespace detail
	{
		// Fills buffer completely or throws. With a cursor set it copies from memory, otherwise it
		// reads the stream; both ways lower remaining, which checkCount depends on.
		void readBytes(void* buffer, uint32_t count)
		{
			State& current = state();
			if (count == 0)
			{
				return;
			}
			unsigned char* bytes = static_cast<unsigned char*>(buffer);
			if (current.cursor != nullptr)
			{
				// Short data is copied as far as it goes, so the message can tell how many bytes
				// there were.
				const uint32_t taken = (uint32_t)std::min<uint64_t>(count, (uint64_t)(current.end - current.cursor));
				std::memcpy(bytes, current.cursor, taken);
				current.cursor += taken;
				current.remaining -= taken;
				if (taken < count)
				{
					DORVIK_THROW(dorvik::format("Unexpected end of data: %u of %u bytes could be read", taken, count));
				}
				return;
			}
			uint32_t total = 0;
			while (total < count)
			{
				// readRaw takes its count as an int, so a request is held to 1 GiB. It may return
				// fewer bytes than asked for, hence the loop; zero or less ends it.
				const int chunk = (int)std::min<uint32_t>(count - total, 1u << 30);
				const int read = current.stream->readRaw(bytes + total, chunk);
				if (read <= 0)
				{
					break;
				}
				total += (uint32_t)read;
				current.remaining -= read;
			}
			if (total < count)
			{
				DORVIK_THROW(dorvik::format("Unexpected end of data: %u of %u bytes could be read", total, count));
			}
		}

		// Lets readBytes copy straight from the buffer of a dorvik::Stream. For any other stream,
		// or one at its end, the cursor is left as it was.
		void beginInPlaceRead()
		{
			State& current = state();
			dorvik::Stream* memory = dynamic_cast<dorvik::Stream*>(current.stream);
			if (memory == nullptr)
			{
				return;
			}
			const int64_t position = memory->position();
			const int64_t size = memory->size();
			if (position >= size)
			{
				return;
			}
			// Reads through the cursor do not move the stream's own position. The start and the
			// first byte allow it to be worked out: from 100, with the cursor 40 bytes on, it is
			// 140.
			current.inPlaceStart = position;
			current.inPlaceBegin = &(*memory)[(int)position];
			current.cursor = current.inPlaceBegin;
			current.end = current.inPlaceBegin + (size - position);
		}

		void checkCount(uint64_t count, uint64_t bytesEach, const char* what, const dstr& name)
		{
			const int64_t remaining = state().remaining;
			// A negative remainder counts as nothing left; cast directly, it would become a huge
			// number and let any count pass.
			const uint64_t left = remaining > 0 ? (uint64_t)remaining : 0;
			// Elements of size 0 are counted as one byte, so that their count is bounded too. A
			// count that needs exactly the bytes left passes.
			if (count * std::max<uint64_t>(bytesEach, 1) > left)
			{
				DORVIK_THROW(dorvik::format("Stored count of %s%s is larger than the data left: %llu, %llu bytes left", what, name.c_str(),
				                            (unsigned long long)count, (unsigned long long)left));
			}
		}

		// A lower bound for strings, objects and containers, but the exact stored size for the
		// other codes. skipBytes and readBlock move by it, so a wrong value here shifts everything
		// read afterwards.
		uint32_t minimumSize(unsigned char code)
		{
			switch (code)
			{
			case code::Int8:
			case code::UInt8:
			case code::Bool:
				return 1;
			case code::Int16:
			case code::UInt16:
				return 2;
			case code::Int64:
			case code::UInt64:
			case code::Double:
			case code::Mvec2:
				return 8;
			case code::Mvec3:
				return 12;
			case code::Dversion:
			case code::Mrect:
				return 16;
			case code::None:
				return 0;
			// 32-bit numbers, enumeration values, string and object references, container counts.
			default:
				return 4;
			}
		}

		void warnUnknownAndMissing(const dstr& className, const darray<dstr>& unknown, const darray<Variable*>& missing)
		{
			if (unknown.size() > 0)
			{
				dlog::warn(logTag, className + " - Variables not part of class definition: " + dorvik::joined(unknown, ","));
			}
			if (missing.size() > 0)
			{
				darray<dstr> names;
				for (Variable* variable : missing)
				{
					names.add(variable->name);
				}
				dlog::warn(logTag, className + " - Not all variables were previously saved: " + dorvik::joined(names, ","));
			}
		}

		void failTooDeep()
		{
			DORVIK_THROW(dorvik::format("Data nests deeper than the limit of %d levels (strova::maxNestingDepth)", maxNestingDepth));
		}
	} // namespace detail

	Type::Identifier _readTypeCode()
	{
		return Type::Identifier::fromUint(detail::load<uint8_t>());
	}

	// Each call has a Reader with its own stack, so nesting is counted from zero. If the read
	// throws, the Reader's destructor releases the frames and the bindings they own.
	void _readObject(ObjectSlot& target, const dstr& variableName, bool record, const detail::Holder& holder)
	{
		Reader reader;
		reader.readObject(target, variableName, record, holder);
	}

	// Numbers start at 1, so number 3 is strings[2], and 0 is the empty string. False means the
	// pool has no such number yet, and target is left unchanged.
	bool _getPooledString(uint32_t number, dstr& target)
	{
		const darray<dstr>& strings = detail::state().strings;
		if (number == 0)
		{
			target.clear();
			return true;
		}
		if (number <= (uint32_t)strings.size())
		{
			target = strings[(int)number - 1];
			return true;
		}
		return false;
	}

	void _readString(dstr& target)
	{
		const dstr& string = readPooledString(target);
		// Compared by address: when the text was read straight into target there is nothing to
		// copy.
		if (&string != &target)
		{
			target = string;
		}
	}

	// Returns a reference either into the pool or to scratch, whichever holds the text. A number
	// beyond the pool announces a new string, whose length and bytes follow; without string
	// numbers, each string is stored that way.
	const dstr& readPooledString(dstr& scratch)
	{
		detail::State& state = detail::state();
		dstr& target = scratch;
		if (state.header.stringNumbers)
		{
			const uint32_t number = detail::load<uint32_t>();
			if (number == 0)
			{
				target.clear();
				return target;
			}
			if (number <= (uint32_t)state.strings.size())
			{
				return state.strings[(int)number - 1];
			}
		}
		const uint32_t length = detail::load<uint32_t>();
		// Checked before assign, which takes memory for the stored length.
		detail::checkCount(length, 1, "bytes of a string");
		target.assign(length, '\0');
		detail::readBytes(target.data(), length);
		// The text ends at its first zero byte, as the stream's string load has it.
		const size_t end = target.find('\0');
		// All stored bytes have been consumed by now, so cutting the text does not affect the
		// position: five bytes holding ab, a zero and cd give ab.
		if (end != dstr::npos)
		{
			target.resize(end);
		}
		// Done after the cut, so the text is pooled as it is returned.
		if (state.header.stringNumbers)
		{
			_assignStringId(target);
		}
		return target;
	}
} // namespace strova
