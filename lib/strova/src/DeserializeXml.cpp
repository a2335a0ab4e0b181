/*
 * Rebuilds an object graph from an XML tree, storing values straight into the members that each
 * object binds. _readXmlObject hands the root to a Reader, which keeps a stack of frames: a frame
 * goes through the children of one element, and a child that holds objects opens another frame on
 * top of it. Plain values are converted on the spot, while stored members the class no longer has
 * are walked without storing anything. Object numbers are shared through detail::state(), so
 * elements must be visited in document order for later references to meet the right object.
 */
#include <deque>
#include <memory>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "dorvikxml/Node.h"
#include "strova/strova.h"

namespace strova
{
	namespace
	{
		using dorvikxml::Node;

		bool isContainer(unsigned char code)
		{
			return code == code::Darray || code == code::Dmap;
		}

		Type::Identifier typeOf(const Node* node)
		{
			return Type::Identifier::fromUint(node->getString("type").unhex());
		}

		// The codes of "sub_types": hexadecimal, separated by commas, empty parts dropped.
		darray<unsigned char> subTypesOf(const Node* node)
		{
			darray<unsigned char> codes;
			for (const dstr& part : node->getString("sub_types").split(',', -1, true))
			{
				// The cast keeps only the low byte of the identifier, the width in which codes are
				// compared later.
				codes.add((unsigned char)Type::Identifier::fromUint(part.unhex()).value);
			}
			return codes;
		}

		// Where an object element is expected, an element of another name stands for its first child.
		Node* objectElement(Node* node)
		{
			if (node->name == "Object")
			{
				return node;
			}
			if (node->children.size() == 0)
			{
				DORVIK_THROW(dorvik::format("Element '%s' holds no object element", node->name.c_str()));
			}
			return node->children[0];
		}

		// The first 2, 3 or 4 comma-separated numbers of "value"; too few parts throw _ContainerIndexException.
		darray<float> floatsOf(const Node* node, int count)
		{
			const darray<dstr> parts = node->getString("value").split(',');
			darray<float> values;
			for (int i = 0; i < count; ++i)
			{
				values.add(parts[i].toFloat());
			}
			return values;
		}

		// T is chosen from a type code, so address must point at a live member of exactly that
		// type.
		template <class T> void put(void* address, T value)
		{
			*static_cast<T*>(address) = value;
		}

		// Reads the "value" of a code that holds no object, no enumeration and no container into the member at address.
		void readPlain(unsigned char code, const Node* node, void* address)
		{
			switch (code)
			{
			case code::Int8:
				return put<int8_t>(address, node->getInt8("value"));
			case code::UInt8:
				return put<uint8_t>(address, node->getUInt8("value"));
			case code::Int16:
				return put<int16_t>(address, node->getInt16("value"));
			case code::UInt16:
				return put<uint16_t>(address, node->getUInt16("value"));
			case code::Int32:
				return put<int32_t>(address, node->getInt("value"));
			case code::UInt32:
				return put<uint32_t>(address, node->getUInt("value"));
			case code::Int64:
				return put<int64_t>(address, node->getInt64("value"));
			case code::UInt64:
				return put<uint64_t>(address, node->getUInt64("value"));
			case code::Float:
				return put<float>(address, node->getFloat("value"));
			case code::Double:
				return put<double>(address, node->getDouble("value"));
			case code::Bool:
				return put<bool>(address, node->getBool("value"));
			case code::Dstr:
				return put<dstr>(address, node->getString("value"));
			case code::Dversion:
				static_cast<dversion*>(address)->set(node->getString("value"));
				return;
			case code::Mrect:
			{
				const darray<float> values = floatsOf(node, 4);
				return put<mrect>(address, mrect(values[0], values[1], values[2], values[3]));
			}
			case code::Mvec2:
			{
				const darray<float> values = floatsOf(node, 2);
				return put<mvec2>(address, mvec2(values[0], values[1]));
			}
			case code::Mvec3:
			{
				const darray<float> values = floatsOf(node, 3);
				return put<mvec3>(address, mvec3(values[0], values[1], values[2]));
			}
			// A code without a case leaves the member at address unchanged.
			default:
				return;
			}
		}

		// Converts in two steps: the text is parsed as the type it was stored under, then
		// storeCompatible stores that number as the declared type. With stored Int16 and declared
		// Int32, getInt16 parses the value and the member receives it as an Int32.
		void readCompatible(unsigned char stored, const Node* node, unsigned char declared, void* address)
		{
			switch (stored)
			{
			case code::Int8:
				return detail::storeCompatible(node->getInt8("value"), declared, address);
			case code::UInt8:
				return detail::storeCompatible(node->getUInt8("value"), declared, address);
			case code::Int16:
				return detail::storeCompatible(node->getInt16("value"), declared, address);
			case code::UInt16:
				return detail::storeCompatible(node->getUInt16("value"), declared, address);
			case code::Int32:
				return detail::storeCompatible(node->getInt("value"), declared, address);
			case code::UInt32:
				return detail::storeCompatible(node->getUInt("value"), declared, address);
			case code::Int64:
				return detail::storeCompatible(node->getInt64("value"), declared, address);
			case code::UInt64:
				return detail::storeCompatible(node->getUInt64("value"), declared, address);
			case code::Float:
				return detail::storeCompatible(node->getFloat("value"), declared, address);
			case code::Double:
				return detail::storeCompatible(node->getDouble("value"), declared, address);
			default:
				return;
			}
		}

		// One open level of a read: the members of an object element, the elements of an array of objects, or
		// elements skipped.
		struct Frame
		{
			// Members and Elements store what they read. The two skip kinds only go through
			// children to keep the object numbers aligned.
			enum class Kind
			{
				Members,
				Elements,
				SkipMembers,
				SkipElements
			};
			Kind kind = Kind::Members;
			// The element whose children the frame goes through.
			Node* node = nullptr;
			// Number of children, taken once when the frame is pushed.
			int count = 0;
			// Index of the child to handle when the frame is on top again; it is already past a
			// child that opened a frame.
			int next = 0;
			dstr className;
			// Members not met yet. Each one found is taken out, and what is left at the end is
			// reported as missing.
			detail::VariableList members;
			darray<dstr> unknown;
			// Keeps the array's or map's Variable alive while its elements are read, since array
			// points into what it describes.
			std::unique_ptr<Variable> container;
			ArrayPtr* array = nullptr;
			dstr name;
			// Whether the slots filled from this frame have their resets kept for undoing a failed
			// read; false for map values, whose resets applyMap keeps.
			bool record = true;
			// The elements are the values of a map, so finishMap must run when the frame ends.
			bool mapValues = false;
			// Members: the number of the object; Elements: of the object whose member the array is.
			uint32_t object = 0;
			// SkipElements only: the one type code shared by all the elements.
			Type::Identifier code;
		};

		// Reads the XML form with a stack of its own, so the nesting depth of the document costs no machine stack.
		class Reader
		{
		public:
			void readObject(Node* node, ObjectSlot& slot, const dstr& name, bool record, const detail::Holder& holder)
			{
				// False means the element was null or a reference to a known object; the slot is
				// already filled and no frame was opened.
				if (!this->beginObject(node, slot, name, record, holder))
				{
					return;
				}
				while (!this->frames.empty())
				{
					// A deque keeps references to its elements valid when a frame is added at the
					// end, so step may push while it still works on this one.
					Frame& frame = this->frames.back();
					// True means a new frame lies on top and goes first; false means this frame
					// has run out of children.
					if (!this->step(frame))
					{
						if (frame.kind == Frame::Kind::Members)
						{
							if (frame.unknown.size() > 0 || frame.members.variables.size() > 0)
							{
								detail::warnUnknownAndMissing(frame.className, frame.unknown, frame.members.left());
							}
						}
						else if (frame.kind == Frame::Kind::Elements && frame.mapValues)
						{
							// The values are complete only now, and the map must be filled before
							// the pop below destroys the container.
							finishMap(frame.container.get());
						}
						this->frames.pop_back();
					}
				}
			}

		protected:
			std::deque<Frame> frames;

			Frame& push(Frame::Kind kind, Node* node)
			{
				// Checked before adding, so at most maxNestingDepth frames are open. Objects,
				// arrays of objects and skipped levels count alike: an object inside an array of
				// another object makes three.
				if ((int)this->frames.size() >= maxNestingDepth)
				{
					detail::failTooDeep();
				}
				Frame& frame = this->frames.emplace_back();
				frame.kind = kind;
				frame.node = node;
				frame.count = node->children.size();
				return frame;
			}

			// Handles children until one opens a frame or none is left. With three children of
			// which the second opens a frame, it returns true with next at 2; the following call
			// handles the third and returns false.
			bool step(Frame& frame)
			{
				while (frame.next < frame.count)
				{
					const int index = frame.next++;
					Node* child = frame.node->children[index];
					bool opened = false;
					switch (frame.kind)
					{
					case Frame::Kind::Members:
						opened = this->stepMember(frame, child);
						break;
					case Frame::Kind::Elements:
					{
						// This slot lives only for the call below, which is enough: the object is
						// stored in it before its members are read.
						detail::ElementSlot slot(frame.array, index);
						opened = this->beginObject(child, slot, frame.name, frame.record,
						                           detail::holderOf(frame.array->elementOwnership, frame.object));
						break;
					}
					case Frame::Kind::SkipMembers:
						opened = this->beginSkip(child, typeOf(child));
						break;
					case Frame::Kind::SkipElements:
						opened = this->beginSkip(child, frame.code);
						break;
					}
					if (opened)
					{
						return true;
					}
				}
				return false;
			}

			bool beginObject(Node* node, ObjectSlot& slot, const dstr& name, bool record, const detail::Holder& holder)
			{
				Node* element = objectElement(node);
				// An element without an id is read as a new object. With an id, 0 stores null and
				// a known number stores that object; a new number means the body follows here.
				if (element->hasProperty("id") && detail::storeKnownObject(slot, element->getUInt("id"), name, record, holder))
				{
					return false;
				}
				const dstr className = element->getString("name");
				// The object is stored and numbered before its members are read, so a member may
				// refer back to it and nested objects take later numbers.
				Serializable* object = detail::objectForBody(slot, className, name, record, holder);
				Frame& frame = this->push(Frame::Kind::Members, element);
				// objectForBody has just added this object's record, and record n - 1 belongs to
				// number n, so the record count is its number.
				frame.object = (uint32_t)detail::state().records.size();
				frame.className = className;
				frame.members.variables = object->getVariables();
				return true;
			}

			bool stepMember(Frame& frame, Node* child)
			{
				const dstr name = child->getString("name");
				const int index = frame.members.find(name);
				const Type::Identifier stored = typeOf(child);
				if (index < 0)
				{
					frame.unknown.add(name);
					// An unknown member is still walked, because objects inside it took numbers
					// when the data was written.
					return this->beginSkip(child, stored);
				}
				// From here the Variable belongs to this call: it is deleted on return, or moved
				// into the frame of an array or map that still needs it.
				std::unique_ptr<Variable> variable(frame.members.takeAt(index));
				const unsigned char declared = variable->type->getCode();
				if (declared == stored.value)
				{
					return this->beginVariable(child, stored, variable, frame.object);
				}
				// Tried only after an exact match has failed; a pair of codes that is not
				// compatible ends the read with an exception.
				if (_isCompatibleType(declared, (unsigned char)stored.value))
				{
					dlog::warn(logTag, "Using compatible type for: " + variable->name);
					readCompatible((unsigned char)stored.value, child, declared, detail::scalarAddress(variable->pointer, declared));
					return false;
				}
				detail::fail("DeserializeXml", 293, "Variable type of '%s' has changed. Expected: %02X, Got: %02X", variable->name.c_str(),
				             declared, (unsigned)stored.value);
			}

			// Reads a member of the object numbered owner.
			bool beginVariable(Node* node, Type::Identifier code, std::unique_ptr<Variable>& variable, uint32_t owner)
			{
				switch (code.value)
				{
				case code::Object:
				{
					ObjectSlot* slot = static_cast<ObjectSlot*>(variable->pointer);
					return this->beginObject(node, *slot, variable->name, true, detail::holderOf(slot->ownership, owner));
				}
				case code::ValueObject:
				{
					Serializable* member = static_cast<ValueObjectPtr*>(variable->pointer)->target();
					// The slot already holds the member object, so the body is read into that one.
					// Record is false because the slot's reset would point into this local, which
					// is gone when the call returns.
					detail::PlainSlot slot(member);
					return this->beginObject(node, slot, variable->name, false, {detail::Holder::Kind::Value, owner});
				}
				case code::Denum:
					static_cast<EnumerationPtr*>(variable->pointer)->target().value = node->getInt("value");
					return false;
				case code::Darray:
				{
					// The raw pointer stays usable after readArray moves the owner into a frame,
					// as the Variable itself does not move.
					Variable* array = variable.get();
					return this->readArray(node, array, variable, true, false, array->name, owner);
				}
				case code::Dmap:
				{
					Variable* map = variable.get();
					if (readHead(node, map, Type::Identifier::Dmap) != 2)
					{
						return false;
					}
					// The keys element, then the values element; keys are never objects.
					std::unique_ptr<Variable> none;
					Variable* keys = map->subVariables[0];
					Variable* values = map->subVariables[1];
					// Passing an empty owner leaves the map's Variable with this call, which needs
					// it again for the values.
					this->readArray(node->children[0], keys, none, false, false, keys->name, owner);
					// Errors about the values name the map.
					if (this->readArray(node->children[1], values, variable, false, true, map->name, owner))
					{
						return true;
					}
					finishMap(map);
					return false;
				}
				default:
					readPlain((unsigned char)code.value, node, detail::scalarAddress(variable->pointer, (unsigned char)code.value));
					return false;
				}
			}

			// The codes of a container element that is not empty (none when it is); the member is grown and checked.
			static int readHead(Node* node, Variable* variable, Type::Identifier stored)
			{
				// Set even when it is 0, because finishMap compares the sizes of the keys and the
				// values.
				variable->containerSize = (uint32_t)node->children.size();
				if (variable->containerSize == 0)
				{
					return 0;
				}
				const darray<unsigned char> codes = subTypesOf(node);
				const int declaredCount = variable->type->subTypes.size();
				if (codes.size() != declaredCount)
				{
					detail::fail("DeserializeXml", 100, "Number of types for container does not match. Expected: %d, Got: %d",
					             declaredCount, codes.size());
				}
				for (unsigned char code : codes)
				{
					if (isContainer(code))
					{
						detail::fail("DeserializeXml", 106, "Template container within a template container detected, not supported: %02X",
						             code);
					}
				}
				// Comes after the checks, so a member with mismatched types is refused before it
				// is grown.
				variable->createSubVariables(stored);
				return codes.size();
			}

			// Returns true only for a non-empty array of objects, whose elements wait in a new
			// frame. Other elements hold nothing nested and are read here in a loop.
			bool readArray(Node* node, Variable* variable, std::unique_ptr<Variable>& owner, bool record, bool mapValues, const dstr& name,
			               uint32_t object)
			{
				if (readHead(node, variable, Type::Identifier::Darray) != 1)
				{
					return false;
				}
				const unsigned char stored = subTypesOf(node)[0];
				ArrayPtr* array = static_cast<ArrayPtr*>(variable->pointer);
				const int count = array->size();
				const unsigned char declared = variable->type->subTypes[0]->getCode();
				if (declared == stored)
				{
					if (declared == code::Object)
					{
						Frame& frame = this->push(Frame::Kind::Elements, node);
						// The move only changes who owns the Variable: array, and name when it
						// refers to the Variable's own, stay valid.
						frame.container = std::move(owner);
						frame.array = array;
						frame.name = name;
						frame.record = record;
						frame.mapValues = mapValues;
						frame.object = object;
						return true;
					}
					for (int i = 0; i < count; ++i)
					{
						if (declared == code::Denum)
						{
							array->enumerationAt(i)->value = node->children[i]->getInt("value");
						}
						else
						{
							readPlain(declared, node->children[i], array->address(i));
						}
					}
					return false;
				}
				if (_isCompatibleType(declared, stored))
				{
					dlog::warn(logTag, "Using compatible subtype for: " + variable->name);
					for (int i = 0; i < count; ++i)
					{
						readCompatible(stored, node->children[i], declared, array->address(i));
					}
					return false;
				}
				detail::fail("DeserializeXml", 136, "Variable subtype of '%s' has changed. Expected: %02X, Got: %02X",
				             variable->name.c_str(), declared, stored);
			}

			static void finishMap(Variable* map)
			{
				// Three keys with two values are refused here, before applyMap pairs them; two
				// empty lists pass.
				const uint32_t keys = map->subVariables[0]->containerSize;
				const uint32_t values = map->subVariables[1]->containerSize;
				if (keys != values)
				{
					detail::fail("DeserializeXml", 120, "Variable '%s' has container sub-variables that have different sizes: %u,%u",
					             map->name.c_str(), keys, values);
				}
				detail::applyMap(map);
			}

			// Goes past a value without storing it and returns true when frames were pushed for
			// its contents. The code comes from the document, as no member declares the type.
			bool beginSkip(Node* node, Type::Identifier code)
			{
				switch (code.value)
				{
				case code::Object:
				case code::ValueObject:
				{
					detail::State& state = detail::state();
					Node* element = objectElement(node);
					if (element->hasProperty("id"))
					{
						const uint32_t id = element->getUInt("id");
						// Null or an object numbered before: it has no body here and takes no
						// number. With 5 objects numbered, id 5 is such a reference and id 6
						// starts a body.
						if (id == 0 || id <= (uint32_t)state.objects.size())
						{
							return false;
						}
					}
					// Numbered before its members are visited, the order in which beginObject
					// numbers objects that are kept.
					detail::numberSkipped();
					this->push(Frame::Kind::SkipMembers, element);
					return true;
				}
				case code::Darray:
				case code::Dmap:
				{
					if (node->children.size() == 0)
					{
						return false;
					}
					const darray<unsigned char> codes = subTypesOf(node);
					const int expected = code.value == code::Dmap ? 2 : 1;
					if (codes.size() != expected)
					{
						detail::fail("DeserializeXml", 166, "Number of types for container does not match. Expected: %d, Got: %d", expected,
						             codes.size());
					}
					if (expected == 1)
					{
						this->push(Frame::Kind::SkipElements, node).code = Type::Identifier::fromUint(codes[0]);
						return true;
					}
					// The keys element is skipped first, so its frame goes on top.
					Node* keys = node->children[0];
					Node* values = node->children[1];
					// Pushed first and therefore handled last: objects among the keys would take
					// their numbers before those among the values.
					this->push(Frame::Kind::SkipElements, values).code = Type::Identifier::fromUint(codes[1]);
					this->push(Frame::Kind::SkipElements, keys).code = Type::Identifier::fromUint(codes[0]);
					return true;
				}
				// Plain values and enumerations contain no objects, so there is nothing to number.
				default:
					return false;
				}
			}
		};
	} // namespace

	void _readXmlObject(Node* node, ObjectSlot& target, const dstr& variableName, bool record, const detail::Holder& holder)
	{
		// The frames belong to this call, while object numbers continue in detail::state() from
		// one call to the next.
		Reader reader;
		reader.readObject(node, target, variableName, record, holder);
	}

	void _readXmlObjects(Node* node, darray<Serializable*>& out)
	{
		for (Node* child : node->children)
		{
			// Starts as null, so a new object is made for each body rather than an existing one
			// filled.
			Serializable* object = nullptr;
			detail::PlainSlot slot(object);
			// Record is false as the slot refers to a local variable; the default holder marks the
			// caller as the owner.
			_readXmlObject(child, slot, "", false);
			// Each child adds one entry, a null one included, so positions in out match those of
			// the children.
			out.add(object);
		}
	}
} // namespace strova
