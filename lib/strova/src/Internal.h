#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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
		// Per-call state shared by every entry point; guarded by the entry points' lock.
		struct State
		{
			dorvik::StreamBase* stream = nullptr;
			darray<Serializable*> objects;
			dmap<Serializable*, int> objectIds;
			darray<dstr> strings;
			dmap<dstr, int> stringIds;
			Header header;
			// Bytes the binary reader may still take from the stream: counts are checked against it.
			int64_t remaining = 0;
		};

		State& state();
		Header libraryHeader();

		// Throws dorvik::_Exception positioned at the given unit and line, with a printf-formatted text.
		[[noreturn]] void fail(const char* unit, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

		// Reads exactly count bytes; fewer throws (truncated data is an error, never zeros).
		void readBytes(void* buffer, uint32_t count);
		template <class T> T load()
		{
			T value;
			readBytes(&value, sizeof(T));
			return value;
		}
		// Refuses a stored count of elements of at least bytesEach bytes each that the rest of the stream cannot hold.
		void checkCount(uint64_t count, uint64_t bytesEach, const dstr& what);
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

		protected:
			Serializable*& target;
		};

		// Owns a member list and deletes whatever is left of it, also when a step throws.
		class VariableList
		{
		public:
			darray<Variable*> variables;
			explicit VariableList(darray<Variable*>&& variables) : variables(std::move(variables)) {}
			~VariableList();
			VariableList(const VariableList&) = delete;
			VariableList& operator=(const VariableList&) = delete;
			// Index of the first variable with the name, -1 when none.
			int find(const dstr& name) const;
			void removeAt(int index);
		};

		// Stores a loaded object into slot; an object of another class is refused with an exception.
		void storeObject(ObjectSlot& slot, Serializable* object, const dstr& variableName);
		// A new object from the factory stored into slot; deleted again when the slot refuses it.
		Serializable* createObject(ObjectSlot& slot, const dstr& className, const dstr& variableName);
		void warnUnknownAndMissing(const dstr& className, const darray<dstr>& unknown, const VariableList& missing);
	} // namespace detail

	// Shared steps (Serialize.cpp, Deserialize.cpp, DeserializeXml.cpp, Utility.cpp).
	void _start(dorvik::StreamBase* stream);
	void _finish();

	void _writeObject(Serializable* object);
	void _writeVariable(Variable* variable);
	void _writeContainer(Variable* variable);
	void _writeString(const dstr& string);
	// (number, new?)
	std::pair<uint32_t, bool> _assignObjectId(Serializable* object);
	std::pair<uint32_t, bool> _assignStringId(const dstr& string);

	void _readHeader(dorvik::StreamBase* stream, Header& header);
	void _checkVersion();
	bool _isCompatibleType(unsigned char first, unsigned char second);
	Type::Identifier _readTypeCode();
	void _readObject(ObjectSlot& target, const dstr& variableName);
	void _readVariable(Type::Identifier code, Variable* variable, const dstr& variableName);
	void _readCompatibleValue(Type::Identifier stored, Variable* variable);
	void _readContainer(Variable* variable, Type::Identifier stored);
	void _readString(dstr& target);
	bool _getPooledString(uint32_t number, dstr& target);
	bool _skipValue(Type::Identifier stored);
	void _skipObject();
	bool _skipContainer(Type::Identifier stored);

	void _readXmlHeader(dorvikxml::Node* root, Header& header);
	void _readXmlObject(dorvikxml::Node* node, ObjectSlot& target, const dstr& variableName);
	void _readXmlObjects(dorvikxml::Node* node, darray<Serializable*>& out);
	void _readXmlVariable(Variable* variable, dorvikxml::Node* node, Type::Identifier code, const dstr& variableName);
	void _readXmlCompatibleValue(Type::Identifier stored, dorvikxml::Node* node, Variable* variable);
	void _readXmlContainer(dorvikxml::Node* node, Variable* variable, Type::Identifier stored);
	bool _skipXmlValue(dorvikxml::Node* node, Type::Identifier code);
	void _skipXmlObject(dorvikxml::Node* node);
	bool _skipXmlContainer(dorvikxml::Node* node, Type::Identifier code);
} // namespace strova
