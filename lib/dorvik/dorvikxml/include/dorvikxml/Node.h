#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "dorvik/Array.h"
#include "dorvik/dcontainer.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Exception.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace rapidxml
{
	template <class Ch> class xml_node;
}

namespace dorvikxml
{
	class Document;
	class Node;

	// An element's attributes in name order, held in one array: a document has thousands of them. A name given
	// twice keeps its last value.
	class Attributes
	{
	public:
		using Entry = std::pair<dstr, dstr>;
		using const_iterator = const Entry*;

		const_iterator begin() const { return this->first; }
		const_iterator end() const { return this->last; }
		size_t size() const { return static_cast<size_t>(this->last - this->first); }
		bool empty() const { return this->first == this->last; }
		const_iterator find(const dstr& name) const;
		bool hasKey(const dstr& name) const { return this->find(name) != this->end(); }
		dstr tryGet(const dstr& name, const dstr& defaultValue) const;
		// A copy to change.
		dmap<dstr, dstr> toMap() const;

		Attributes() = default;
		// In any order; of a name given twice the later value stays.
		explicit Attributes(std::vector<Entry> entries);
		// A copy holds its own entries.
		Attributes(const Attributes& other);
		Attributes(Attributes&& other) noexcept;
		Attributes& operator=(const Attributes& other);
		Attributes& operator=(Attributes&& other) noexcept;
		~Attributes() = default;

	private:
		friend class Node;

		// A node's lie in its document's block of all its attributes; others in owned. Held apart, so that a
		// document's nodes, which own none, stay small.
		const Entry* first = nullptr;
		const Entry* last = nullptr;
		std::unique_ptr<std::vector<Entry>> owned;

		void _own(std::vector<Entry> entries);
	};

	// An element's child elements in document order, read-only: a view into its document's block of every node's
	// children, which the document fills as it builds the tree. Indices are as a darray's: a negative one counts from
	// the end, one outside throws _ContainerIndexException.
	class Children
	{
	public:
		using value_type = Node*;
		using const_iterator = Node* const*;
		using iterator = const_iterator;
		using const_reverse_iterator = std::reverse_iterator<const_iterator>;
		using reverse_iterator = const_reverse_iterator;

		const_iterator begin() const { return this->first; }
		const_iterator end() const { return this->last; }
		const_reverse_iterator rbegin() const { return const_reverse_iterator(this->last); }
		const_reverse_iterator rend() const { return const_reverse_iterator(this->first); }
		int size() const { return static_cast<int>(this->last - this->first); }
		bool empty() const { return this->first == this->last; }
		// Thrown as a darray's index throws it: readers of hostile files catch that.
		Node* operator[](int index) const { return this->first[dorvik::detail::checkedIndex(index, this->size(), 215)]; }
		// Of a node with children only.
		Node* front() const { return *this->first; }
		Node* back() const { return *(this->last - 1); }

		Children() = default;
		Children(const Children&) = delete;
		Children& operator=(const Children&) = delete;

	private:
		friend class Node;
		friend class Document;

		Node** first = nullptr;
		// Moves on as the document adds the children; ends at first + their count.
		Node** last = nullptr;
	};

	// One element of a parsed document with copies of its name, first text run and attributes. The document holds
	// its nodes side by side in one block and frees them together.
	class Node
	{
	public:
		// What a node holds: "Text" for an element with text, "Element" otherwise.
		class Type : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Type);

		public:
			static const Type Element;
			static const Type Comment;
			static const Type Text;
		};

		dstr name;
		// Entities translated, white space kept; later text runs of mixed content are not kept.
		dstr value;
		Type type;
		// The document's: a node never outlives the document that built it.
		const dstr& filename;
		// The parser gives no line numbers.
		static constexpr int line = 0;
		// An attribute repeated in the element keeps its last value.
		Attributes properties;
		Children children;

		Node(const Node&) = delete;
		Node& operator=(const Node&) = delete;

		bool hasProperty(const dstr& name) const;

		// A missing attribute throws _XMLException; numbers are read as sscanf does (0 when none, trailing text ignored).
		bool getBool(const dstr& name) const;
		int8_t getInt8(const dstr& name) const;
		uint8_t getUInt8(const dstr& name) const;
		int16_t getInt16(const dstr& name) const;
		uint16_t getUInt16(const dstr& name) const;
		int32_t getInt(const dstr& name) const;
		uint32_t getUInt(const dstr& name) const;
		int64_t getInt64(const dstr& name) const;
		uint64_t getUInt64(const dstr& name) const;
		float getFloat(const dstr& name) const;
		double getDouble(const dstr& name) const;
		dstr getString(const dstr& name) const;
		// A missing attribute gives the default.
		float getFloat(const dstr& name, float defaultValue) const;
		dstr getString(const dstr& name, const dstr& defaultValue) const;

	protected:
		// The attribute's text; throws when it is missing.
		const dstr& _property(const dstr& name, int line) const;

	private:
		friend class Document;

		// The parser's node alone, with its attributes: the document gives it its children once they are built.
		Node(Document* document, rapidxml::xml_node<char>* node);
		~Node() = default;
	};

	// A parse error, a missing or wrong root, or a missing attribute; the node (if any) adds its file and line.
	class _XMLException : public dorvik::_Exception
	{
	public:
		_XMLException(const dstr& message, const Node* node, const dstr& sourceFile, int line);
		dstr getType() const override { return "XMLException"; }
	};
} // namespace dorvikxml
