#include "dorvikxml/Node.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "dorvikxml/Document.h"

namespace dorvikxml
{
	namespace detail
	{
		// Exception positions name the unit, not the file.
		const char* const NODE_UNIT = "Node";

		template <class T> T scan(const dstr& text, const char* format)
		{
			T result = 0;
			sscanf(text.c_str(), format, &result);
			return result;
		}

		// What sscanf's "%f" reads, without its stream set-up per call.
		float scanFloat(const dstr& text)
		{
			return text.toFloat();
		}
	} // namespace detail

	namespace
	{
		// The order of a dmap of strings.
		bool nameBefore(const Attributes::Entry& entry, const dstr& name)
		{
			return static_cast<const std::string&>(entry.first) < static_cast<const std::string&>(name);
		}

		// The order of std::string, byte by byte (negative, zero or positive): names mostly differ in their first bytes.
		int compareBytes(const char* a, size_t aSize, const char* b, size_t bSize)
		{
			if (aSize > 0 && bSize > 0 && a[0] != b[0])
			{
				return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
			}
			const size_t common = std::min(aSize, bSize);
			for (size_t i = 0; i < common; ++i)
			{
				if (a[i] != b[i])
				{
					return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
				}
			}
			return (aSize < bSize ? -1 : (aSize > bSize ? 1 : 0));
		}

		// What the parser's node holds, as the document's types name it.
		const Node::Type& typeOf(const rapidxml::xml_node<char>* node)
		{
			if (node->type() == rapidxml::node_element && node->value_size() > 0)
			{
				return Node::Type::Text;
			}
			return (node->type() == rapidxml::node_comment ? Node::Type::Comment : Node::Type::Element);
		}

		// No text is made for an empty one.
		dstr textOf(const char* text, size_t size)
		{
			return (size > 0 ? dstr(text, static_cast<int>(size)) : dstr());
		}

		// Whether the text holds a block of its own, beyond the room inside every string.
		bool holdsBlock(const dstr& text)
		{
			static const size_t inside = std::string().capacity();
			return text.capacity() > inside;
		}
	} // namespace

	Attributes::const_iterator Attributes::find(const dstr& name) const
	{
		auto found = std::lower_bound(this->first, this->last, name, &nameBefore);
		if (found != this->last && static_cast<const std::string&>(found->first) == static_cast<const std::string&>(name))
		{
			return found;
		}
		return this->last;
	}

	dstr Attributes::tryGet(const dstr& name, const dstr& defaultValue) const
	{
		auto found = this->find(name);
		return (found != this->last ? found->second : defaultValue);
	}

	dmap<dstr, dstr> Attributes::toMap() const
	{
		dmap<dstr, dstr> result;
		for (const Entry& entry : *this)
		{
			result.emplace_hint(result.end(), entry.first, entry.second);
		}
		return result;
	}

	Attributes::Attributes(std::vector<Entry> entries)
	{
		auto strictlyBefore = [](const Entry& a, const Entry& b) { return nameBefore(a, b.first); };
		if (std::adjacent_find(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return !strictlyBefore(a, b); }) ==
		    entries.end())
		{
			_own(std::move(entries));
			return;
		}
		// Sorted whole rather than inserted one by one: an element may carry as many attributes as its text holds.
		std::stable_sort(entries.begin(), entries.end(), strictlyBefore);
		auto kept = entries.begin();
		for (auto run = entries.begin(); run != entries.end();)
		{
			auto next = run + 1;
			while (next != entries.end() && static_cast<const std::string&>(next->first) == static_cast<const std::string&>(run->first))
			{
				++next;
			}
			if (kept != next - 1)
			{
				*kept = std::move(*(next - 1));
			}
			++kept;
			run = next;
		}
		entries.erase(kept, entries.end());
		_own(std::move(entries));
	}

	Attributes::Attributes(const Attributes& other)
	{
		_own(std::vector<Entry>(other.begin(), other.end()));
	}

	Attributes::Attributes(Attributes&& other) noexcept : first(other.first), last(other.last), owned(std::move(other.owned))
	{
		// Owned entries stay where first points.
		other.first = other.last = nullptr;
	}

	Attributes& Attributes::operator=(const Attributes& other)
	{
		if (this != &other)
		{
			_own(std::vector<Entry>(other.begin(), other.end()));
		}
		return *this;
	}

	Attributes& Attributes::operator=(Attributes&& other) noexcept
	{
		if (this != &other)
		{
			this->owned = std::move(other.owned);
			this->first = other.first;
			this->last = other.last;
			other.first = other.last = nullptr;
		}
		return *this;
	}

	void Attributes::_own(std::vector<Entry> entries)
	{
		if (entries.empty())
		{
			this->owned.reset();
			this->first = this->last = nullptr;
			return;
		}
		this->owned = std::make_unique<std::vector<Entry>>(std::move(entries));
		this->first = this->owned->data();
		this->last = this->first + this->owned->size();
	}

	const Node::Type Node::Type::Element("Element");
	const Node::Type Node::Type::Comment("Comment");
	const Node::Type Node::Type::Text("Text");

	Node::Node(Document* document, rapidxml::xml_node<char>* node)
	    : name(textOf(node->name(), node->name_size())), value(textOf(node->value(), node->value_size())), type(typeOf(node)),
	      filename(document->filename)
	{
		document->heldBlocks += static_cast<size_t>(holdsBlock(name)) + static_cast<size_t>(holdsBlock(value));
		if (node->first_attribute() == nullptr)
		{
			return;
		}
		// The attributes are put in name order before any text is copied: the copies are then made once, in place.
		using Attribute = rapidxml::xml_attribute<char>*;
		auto compare = [](Attribute a, Attribute b) { return compareBytes(a->name(), a->name_size(), b->name(), b->name_size()); };
		auto before = [&](Attribute a, Attribute b) { return compare(a, b) < 0; };
		// Elements have a few attributes: those are put in order on the stack as they come, by insertion, which keeps
		// equal names in their order. An inserted name stops at an equal one already placed, as all placed after that
		// one are greater: that comparison tells of any repeat.
		Attribute few[16];
		std::vector<Attribute> many;
		Attribute* order = few;
		size_t count = 0;
		// Whether a name is given twice; when it is not, every attribute is kept without a further comparison.
		bool repeats = false;
		for (Attribute attribute = node->first_attribute(); attribute != nullptr; attribute = attribute->next_attribute())
		{
			if (count < std::size(few))
			{
				size_t j = count;
				for (; j > 0; --j)
				{
					const int side = compare(attribute, few[j - 1]);
					if (side >= 0)
					{
						repeats = repeats || side == 0;
						break;
					}
					few[j] = few[j - 1];
				}
				few[j] = attribute;
			}
			else
			{
				if (count == std::size(few))
				{
					many.assign(few, few + count);
				}
				many.push_back(attribute);
			}
			++count;
		}
		if (count > std::size(few))
		{
			// The first ones are in order already, each run of a name in document order: a stable sort keeps that.
			order = many.data();
			std::stable_sort(order, order + count, before);
			repeats = true;
		}
		// In order and without repeats: made in place in the document's blocks, not checked again. A repeated name
		// leaves its room unused at the end.
		Attributes::Entry* const made = document->_take<Attributes::Entry>(count);
		Attributes::Entry* entries = made;
		try
		{
			for (size_t i = 0; i < count; ++i)
			{
				// Of a name given twice, the later value.
				if (repeats && i + 1 < count && !before(order[i], order[i + 1]))
				{
					continue;
				}
				new (entries) Attributes::Entry(std::piecewise_construct,
				                                std::forward_as_tuple(order[i]->name(), static_cast<int>(order[i]->name_size())),
				                                std::forward_as_tuple(order[i]->value(), static_cast<int>(order[i]->value_size())));
				document->heldBlocks += static_cast<size_t>(holdsBlock(entries->first)) + static_cast<size_t>(holdsBlock(entries->second));
				++entries;
			}
		}
		catch (...)
		{
			// The node is not made: the document frees only the entries of nodes that are.
			std::destroy(made, entries);
			throw;
		}
		properties.first = made;
		properties.last = entries;
	}

	bool Node::hasProperty(const dstr& name) const
	{
		return properties.hasKey(name);
	}

	const dstr& Node::_property(const dstr& name, int line) const
	{
		auto found = properties.find(name);
		if (found == properties.end())
		{
			throw _XMLException("XML property doesn't exist: " + name, this, detail::NODE_UNIT, line);
		}
		return found->second;
	}

	bool Node::getBool(const dstr& name) const
	{
		return _property(name, 76).toBool();
	}

	int8_t Node::getInt8(const dstr& name) const
	{
		return static_cast<int8_t>(detail::scan<int>(_property(name, 96), "%d"));
	}

	uint8_t Node::getUInt8(const dstr& name) const
	{
		return static_cast<uint8_t>(detail::scan<int>(_property(name, 116), "%d"));
	}

	int16_t Node::getInt16(const dstr& name) const
	{
		return detail::scan<short>(_property(name, 136), "%hd");
	}

	uint16_t Node::getUInt16(const dstr& name) const
	{
		return detail::scan<unsigned short>(_property(name, 156), "%hu");
	}

	int32_t Node::getInt(const dstr& name) const
	{
		return detail::scan<int>(_property(name, 176), "%d");
	}

	uint32_t Node::getUInt(const dstr& name) const
	{
		return detail::scan<unsigned int>(_property(name, 196), "%u");
	}

	int64_t Node::getInt64(const dstr& name) const
	{
		return detail::scan<long long>(_property(name, 216), "%lld");
	}

	uint64_t Node::getUInt64(const dstr& name) const
	{
		return detail::scan<unsigned long long>(_property(name, 236), "%llu");
	}

	float Node::getFloat(const dstr& name) const
	{
		return detail::scanFloat(_property(name, 256));
	}

	double Node::getDouble(const dstr& name) const
	{
		return std::strtod(_property(name, 276).c_str(), nullptr);
	}

	dstr Node::getString(const dstr& name) const
	{
		return _property(name, 296);
	}

	float Node::getFloat(const dstr& name, float defaultValue) const
	{
		auto found = properties.find(name);
		return found != properties.end() ? detail::scanFloat(found->second) : defaultValue;
	}

	dstr Node::getString(const dstr& name, const dstr& defaultValue) const
	{
		return properties.tryGet(name, defaultValue);
	}

	_XMLException::_XMLException(const dstr& message, const Node* node, const dstr& sourceFile, int line)
	    : dorvik::_Exception("", sourceFile, line)
	{
		if (node == nullptr)
		{
			_setInternalMessage(message, sourceFile, line);
		}
		else
		{
			_setInternalMessage(message + ", in file " + node->filename + ", line " + dstr(node->line), sourceFile, line);
		}
	}
} // namespace dorvikxml
