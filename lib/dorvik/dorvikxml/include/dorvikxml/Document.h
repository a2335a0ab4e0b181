#pragma once

#include <cstddef>
#include <vector>

#include "dorvik/String.h"
#include "dorvikxml/Node.h"

namespace rapidxml
{
	template <class Ch> class xml_document;
}

namespace dorvik
{
	class StreamBase;
}

namespace dorvikxml
{
	// An XML text from the resource tree or a stream, parsed on first use into a tree of Nodes it owns.
	class Document
	{
	public:
		// Deeper element nesting is refused before parsing, unless a document is given a limit of its own. Far above the
		// game's own files: a serialised chain of objects, each written inline at its first reference, nests two elements
		// per link.
		static constexpr int MAX_DEPTH = 100000;

		// Nothing is read until the first root call.
		explicit Document(const dstr& filename);
		// Reads the bytes from the stream's position to its end at once; the stream's position is left unchanged.
		explicit Document(dorvik::StreamBase& stream);
		~Document();
		Document(const Document&) = delete;
		Document& operator=(const Document&) = delete;

		// Parses on the first call. The expected name is checked only when the root Node is first built.
		Node* root(const dstr& expected = "");
		// Counts from the next parse: the nesting deeper than levels is refused.
		void setDepthLimit(int levels) { this->depthLimit = levels; }

	protected:
		friend class Node;

		// A stream's bytes, read by the constructor, or a file's that failed to parse: freed once the tree is built.
		char* text = nullptr;
		dstr filename;
		// Names a stream's document in parse errors: its file's normalised name, or "stream". A resource's is
		// made from filename when needed.
		dstr sourceName;
		bool fromResource = false;
		// Parsed without an element: every root call reports it.
		bool rootless = false;
		int depthLimit = MAX_DEPTH;
		Node* rootNode = nullptr;
		// The nodes, their attributes and their lists of children, side by side in blocks taken one after another
		// as the tree is built: it is built in one pass over the parser's tree, without counting that first. The
		// blocks grow as they are taken; all go back together.
		std::vector<void*> blocks;
		char* room = nullptr;
		size_t roomLeft = 0;
		size_t nextBlock = 0;
		// How many of the nodes' and attributes' texts hold a block of their own. With none, freeing the nodes is
		// giving back the blocks alone: a walk over a large document's nodes would bring every one back into the cache.
		size_t heldBlocks = 0;

		// Room for count objects of T in the current block, or in a new one.
		template <class T> T* _take(size_t count) { return static_cast<T*>(this->_takeBytes(count * sizeof(T))); }
		void* _takeBytes(size_t bytes);
		// The parser's tree lives only until the Nodes are built from it.
		void _parse(rapidxml::xml_document<char>& parser, char* bytes);
		void _buildFrom(rapidxml::xml_document<char>& parser);
		// Without recursion: a document may nest as deep as its limit.
		void _build(rapidxml::xml_node<char>* first);
		void _freeNodes();
		void _readText(dorvik::StreamBase& stream);
	};
} // namespace dorvikxml
