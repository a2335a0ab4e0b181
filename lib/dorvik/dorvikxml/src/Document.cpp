#include "dorvikxml/Document.h"

#include <rapidxml/rapidxml.hpp>

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "dorvik/Dir.h"
#include "dorvik/FileBase.h"
#include "dorvik/Resource.h"
#include "dorvik/WholeRead.h"
#include "dorvik/StreamBase.h"
#include "dorvik/ThreadStore.h"

namespace dorvikxml
{
	namespace detail
	{
		// Where in the text a parse stopped, both counted from 1.
		struct Place
		{
			int line = 1;
			int column = 1;
		};
		// Line and column (in bytes) of offset in the text as it was before parsing.
		Place placeOf(std::string_view original, size_t offset);

		namespace
		{
			// Nodes are copied by their sizes, so the parser need not end names and values in the text: it then writes
			// into the text only where it translates an entity.
			constexpr int PARSE_FLAGS =
			    rapidxml::parse_no_data_nodes | rapidxml::parse_validate_closing_tags | rapidxml::parse_no_string_terminators;

			using Tables = rapidxml::internal::lookup_tables<0>;

			bool isSpace(char c)
			{
				return Tables::lookup_whitespace[static_cast<unsigned char>(c)] != 0;
			}
			bool isNameChar(char c)
			{
				return Tables::lookup_node_name[static_cast<unsigned char>(c)] != 0;
			}
			bool isAttributeNameChar(char c)
			{
				return Tables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0;
			}

			// The parser recurses once per level, a few hundred bytes of stack each (measured: 130 B optimised,
			// 290 B with gcc's ASan, 360 B with clang's ASan and fuzzer coverage). Deeper documents are parsed on a
			// thread of their own with room for STACK_PER_LEVEL a level, so no caller's stack limits the depth.
			constexpr int INLINE_DEPTH = 256;
			constexpr size_t STACK_PER_LEVEL = 1024;
			constexpr size_t STACK_BASE = 256 * 1024;

			// Where the text has to end for the parser: a comment it would accept, or an element past the limit. The
			// latter is refused without a parse.
			struct Fault
			{
				char* where = nullptr;
				dstr what;
				bool tooDeep = false;
			};

			struct Scan
			{
				Fault fault;
				// The deepest element nesting before the walk ended; the parser goes no deeper.
				int depth = 0;
			};

			// The next c from p on (c is no zero), or null where the text ends first (at end). Most runs the walk looks
			// through are a few bytes (the white space between elements, an attribute's value): stepped through here,
			// where a call would cost more; a longer run is left to memchr. Not strchr: a checked strchr reads the whole
			// rest of the text at every call.
			char* findChar(char* p, const char* end, char c)
			{
				constexpr int SHORT_RUN = 16;
				for (int i = 0; i < SHORT_RUN; ++i, ++p)
				{
					if (*p == c)
					{
						return p;
					}
					if (*p == '\0')
					{
						return nullptr;
					}
				}
				return static_cast<char*>(memchr(p, c, (size_t)(end - p)));
			}

			// Moves p just past the next occurrence of end; false when the text ends first.
			bool skipPast(char*& p, const char* end)
			{
				size_t length = strlen(end);
				while (strncmp(p, end, length) != 0)
				{
					if (*p == '\0')
					{
						return false;
					}
					++p;
				}
				p += length;
				return true;
			}

			// The parser skips comments without looking inside them, so a comment that begins with a dash or holds
			// "--" has to be found apart from it, and it recurses per element, so the nesting of a text with more '<'
			// than the stack has room for has to be bounded beforehand. This walks the text with the parser's own
			// character tables, so it sees a comment or an element exactly where the parser would. Anything malformed
			// ends the walk quietly: the parser reports it, and it comes before any fault this walk could still find or
			// any level it did not count.
			Scan scan(char* p, int limit)
			{
				Scan result;
				int depth = 0;
				if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
				    static_cast<unsigned char>(p[2]) == 0xBF)
				{
					p += 3;
				}
				const char* const end = p + strlen(p);
				while (true)
				{
					p = findChar(p, end, '<');
					if (p == nullptr)
					{
						return result;
					}
					++p;
					if (*p == '/')
					{
						++p;
						while (isNameChar(*p))
						{
							++p;
						}
						while (isSpace(*p))
						{
							++p;
						}
						if (*p != '>')
						{
							return result;
						}
						++p;
						depth = depth > 0 ? depth - 1 : 0;
					}
					else if (*p == '?')
					{
						if (!skipPast(++p, "?>"))
						{
							return result;
						}
					}
					else if (*p == '!')
					{
						if (p[1] == '-' && p[2] == '-')
						{
							p += 3;
							if (*p == '-')
							{
								result.fault = {p, "dashes at the beginning of a comment are not allowed"};
								return result;
							}
							while (p[0] != '-' || p[1] != '-' || p[2] != '>')
							{
								if (*p == '\0')
								{
									return result;
								}
								if (p[0] == '-' && p[1] == '-')
								{
									result.fault = {p, "consecutive dashes not allowed within comments"};
									return result;
								}
								++p;
							}
							p += 3;
						}
						else if (strncmp(p + 1, "[CDATA[", 7) == 0)
						{
							p += 8;
							if (!skipPast(p, "]]>"))
							{
								return result;
							}
						}
						else if (strncmp(p + 1, "DOCTYPE", 7) == 0 && isSpace(p[8]))
						{
							// The internal subset is skipped by bracket depth alone; comments in it are not looked at.
							p += 9;
							while (*p != '>')
							{
								if (*p == '\0')
								{
									return result;
								}
								if (*p == '[')
								{
									++p;
									int depth = 1;
									while (depth > 0)
									{
										if (*p == '\0')
										{
											return result;
										}
										depth += (*p == '[') - (*p == ']');
										++p;
									}
								}
								else
								{
									++p;
								}
							}
							++p;
						}
						else if (!skipPast(++p, ">"))
						{
							return result;
						}
					}
					else
					{
						char* name = p;
						while (isNameChar(*p))
						{
							++p;
						}
						if (p == name)
						{
							return result;
						}
						while (isSpace(*p))
						{
							++p;
						}
						while (isAttributeNameChar(*p))
						{
							while (isAttributeNameChar(*p))
							{
								++p;
							}
							while (isSpace(*p))
							{
								++p;
							}
							if (*p != '=')
							{
								return result;
							}
							++p;
							while (isSpace(*p))
							{
								++p;
							}
							char quote = *p;
							if (quote != '\'' && quote != '"')
							{
								return result;
							}
							++p;
							p = findChar(p, end, quote);
							if (p == nullptr)
							{
								return result;
							}
							++p;
							while (isSpace(*p))
							{
								++p;
							}
						}
						if (*p == '>')
						{
							++p;
							if (++depth > limit)
							{
								result.fault = {name - 1, dorvik::format("elements nested deeper than the limit (%d)", limit), true};
								return result;
							}
							result.depth = std::max(result.depth, depth);
						}
						else if (p[0] == '/' && p[1] == '>')
						{
							p += 2;
						}
						else
						{
							return result;
						}
					}
				}
			}

			struct Parse
			{
				rapidxml::xml_document<char>* document = nullptr;
				char* text = nullptr;
				// The parser then also keeps the comments it passes, as nodes.
				bool comments = false;
				const char* what = nullptr;
				const char* where = nullptr;
				// Anything else the parser threw (out of memory), to be thrown again on the caller's thread.
				std::exception_ptr failure;
			};

			void* runParse(void* argument)
			{
				Parse* parse = static_cast<Parse*>(argument);
				try
				{
					if (parse->comments)
					{
						parse->document->parse<PARSE_FLAGS | rapidxml::parse_comment_nodes>(parse->text);
					}
					else
					{
						parse->document->parse<PARSE_FLAGS>(parse->text);
					}
				}
				catch (const rapidxml::parse_error& e)
				{
					parse->what = e.what();
					parse->where = e.where<char>();
				}
				catch (...)
				{
					parse->failure = std::current_exception();
				}
				return nullptr;
			}

			// Bytes of the calling thread's stack below the caller, or 0 when the system does not tell.
			size_t stackRoom()
			{
#ifdef __GLIBC__
				// Asked once per thread: for the main thread the system reads its memory map.
				thread_local const char* low = nullptr;
				thread_local const char* high = nullptr;
				thread_local bool asked = false;
				if (!asked)
				{
					asked = true;
					pthread_attr_t attributes;
					if (pthread_getattr_np(pthread_self(), &attributes) == 0)
					{
						void* address = nullptr;
						size_t size = 0;
						if (pthread_attr_getstack(&attributes, &address, &size) == 0)
						{
							low = static_cast<const char*>(address);
							high = low + size;
						}
						pthread_attr_destroy(&attributes);
					}
				}
				const char* here = static_cast<const char*>(__builtin_frame_address(0));
				// Not on the thread's own stack (a stack switched to by hand): no room is known.
				return (low != nullptr && here > low && here <= high ? static_cast<size_t>(here - low) : 0);
#else
				return 0;
#endif
			}

			// How many '<' the text holds, sixteen bytes a step in byte-wide counters emptied before they can wrap: at -O2
			// the compiler does not make a plain byte loop wide, and a search per '<' costs a call per element.
			size_t countOpenings(const char* text, size_t length)
			{
				using Lanes = unsigned char __attribute__((vector_size(16)));
				constexpr size_t WIDTH = sizeof(Lanes);
				constexpr size_t STEPS = 255;
				size_t total = 0;
				while (length >= WIDTH)
				{
					Lanes counts = {};
					const size_t steps = std::min(length / WIDTH, STEPS);
					for (size_t step = 0; step < steps; ++step)
					{
						Lanes bytes;
						std::memcpy(&bytes, text, WIDTH);
						// A lane that matches is all ones: taking it away counts one.
						counts -= reinterpret_cast<Lanes>(bytes == '<');
						text += WIDTH;
					}
					length -= steps * WIDTH;
					for (size_t lane = 0; lane < WIDTH; ++lane)
					{
						total += counts[lane];
					}
				}
				for (size_t i = 0; i < length; ++i)
				{
					total += (text[i] == '<');
				}
				return total;
			}

			// Whether the parser may run on this thread's stack without a walk before it: every element level begins at a
			// '<' of its own, so the text nests no deeper than it has '<', and a text with no more than limit of them
			// has no nesting to refuse. Up to INLINE_DEPTH of them need no look at the stack.
			bool shallowEnough(const char* text, size_t length, int limit)
			{
				const size_t openings = countOpenings(text, length);
				if (openings > static_cast<size_t>(std::max(limit, 0)))
				{
					return false;
				}
				if (openings <= static_cast<size_t>(INLINE_DEPTH))
				{
					return true;
				}
				const size_t room = stackRoom();
				const size_t levels = (room > STACK_BASE ? (room - STACK_BASE) / STACK_PER_LEVEL : 0);
				return openings <= levels;
			}

			// What the walk before the parse refuses in a comment: a dash first or last, or two dashes anywhere (an
			// empty comment's closing dashes follow its opening ones).
			bool refusedComment(const rapidxml::xml_node<char>* comment)
			{
				const char* value = comment->value();
				const size_t size = comment->value_size();
				if (size == 0 || value[0] == '-' || value[size - 1] == '-')
				{
					return true;
				}
				for (size_t i = 1; i < size; ++i)
				{
					if (value[i] == '-' && value[i - 1] == '-')
					{
						return true;
					}
				}
				return false;
			}

			// The node after node's subtree in document order, or none.
			rapidxml::xml_node<char>* after(rapidxml::xml_node<char>* node, rapidxml::xml_node<char>* top)
			{
				for (; node != top; node = node->parent())
				{
					if (node->next_sibling() != nullptr)
					{
						return node->next_sibling();
					}
				}
				return nullptr;
			}

			// Takes the comment nodes out of the tree, so it holds what a parse without them makes; false, with the tree
			// left as it is, at a comment the walk before the parse would refuse.
			bool dropComments(rapidxml::xml_document<char>& document)
			{
				rapidxml::xml_node<char>* node = document.first_node();
				while (node != nullptr)
				{
					if (node->type() == rapidxml::node_comment)
					{
						if (refusedComment(node))
						{
							return false;
						}
						rapidxml::xml_node<char>* parent = node->parent();
						rapidxml::xml_node<char>* next = node->next_sibling();
						parent->remove_node(node);
						node = (next != nullptr ? next : after(parent, &document));
					}
					else if (node->first_node() != nullptr)
					{
						node = node->first_node();
					}
					else
					{
						node = after(node, &document);
					}
				}
				return true;
			}

			void* takeBlock(size_t bytes);
			void giveBlock(void* contents);

			// One per thread, kept: its first block is 64 KiB, which as a fresh allocation per document costs the heap
			// more than a small document's parse. Cleared after each document, so it holds no text of one. A larger
			// document's further blocks come from the thread's kept blocks for the same reason.
			rapidxml::xml_document<char>& threadParser()
			{
				thread_local std::unique_ptr<rapidxml::xml_document<char>> parser;
				if (parser == nullptr)
				{
					parser = std::make_unique<rapidxml::xml_document<char>>();
					parser->set_allocator(&takeBlock, &giveBlock);
				}
				return *parser;
			}

			// A resource's bytes for the parse, in a block kept per thread: reading a file into a fresh block each time
			// costs the heap more than the read. A block grown for a large file is not kept.
			class ThreadText
			{
			public:
				static constexpr size_t KEPT = 1024 * 1024;

				char* reserve(size_t size)
				{
					if (size > this->capacity)
					{
						this->bytes.reset();
						this->capacity = 0;
						this->bytes.reset(new char[size]);
						this->capacity = size;
					}
					return this->bytes.get();
				}
				void release()
				{
					if (this->capacity > KEPT)
					{
						this->bytes.reset();
						this->capacity = 0;
					}
				}

			private:
				std::unique_ptr<char[]> bytes;
				size_t capacity = 0;
			};

			ThreadText& threadText()
			{
				thread_local ThreadText text;
				return text;
			}

			// The blocks of documents' nodes and of the parser past its first, kept per thread for the next documents: a
			// fresh block that size first has the heap merge every small chunk freed since the last such block, which
			// costs more than a small document's build. Each block starts with its size; the best fitting one kept is
			// taken. A block taken by a parse on a thread of its own is given back on the caller's.
			class ThreadBlocks
			{
			public:
				static constexpr size_t KEPT_COUNT = 16;
				static constexpr size_t KEPT_BYTES = 4 * 1024 * 1024;
				// Room before a block's contents for its size, aligned as anything new gives.
				static constexpr size_t HEADER = alignof(std::max_align_t);

				ThreadBlocks() = default;
				ThreadBlocks(const ThreadBlocks&) = delete;
				ThreadBlocks& operator=(const ThreadBlocks&) = delete;
				~ThreadBlocks()
				{
					for (size_t i = 0; i < this->count; ++i)
					{
						::operator delete(this->kept[i]);
					}
				}

				static void* fresh(size_t bytes)
				{
					char* block = static_cast<char*>(::operator new(HEADER + bytes));
					*reinterpret_cast<size_t*>(block) = bytes;
					return block + HEADER;
				}

				static void release(void* contents) { ::operator delete(static_cast<char*>(contents) - HEADER); }

				void* take(size_t bytes)
				{
					size_t best = this->count;
					for (size_t i = 0; i < this->count; ++i)
					{
						const size_t size = sizeOf(this->kept[i]);
						if (size >= bytes && (best == this->count || size < sizeOf(this->kept[best])))
						{
							best = i;
						}
					}
					if (best == this->count)
					{
						return fresh(bytes);
					}
					char* block = this->kept[best];
					this->keptBytes -= sizeOf(block);
					this->kept[best] = this->kept[--this->count];
					return block + HEADER;
				}

				void give(void* contents)
				{
					char* block = static_cast<char*>(contents) - HEADER;
					const size_t size = sizeOf(block);
					// A full store gives back its smallest block for a larger one.
					if (this->count == KEPT_COUNT)
					{
						size_t smallest = 0;
						for (size_t i = 1; i < this->count; ++i)
						{
							smallest = (sizeOf(this->kept[i]) < sizeOf(this->kept[smallest]) ? i : smallest);
						}
						if (sizeOf(this->kept[smallest]) >= size)
						{
							::operator delete(block);
							return;
						}
						this->keptBytes -= sizeOf(this->kept[smallest]);
						::operator delete(this->kept[smallest]);
						this->kept[smallest] = this->kept[--this->count];
					}
					if (this->keptBytes + size > KEPT_BYTES)
					{
						::operator delete(block);
						return;
					}
					this->kept[this->count++] = block;
					this->keptBytes += size;
				}

			private:
				char* kept[KEPT_COUNT] = {};
				size_t count = 0;
				size_t keptBytes = 0;

				static size_t sizeOf(const char* block) { return *reinterpret_cast<const size_t*>(block); }
			};

			// None once the thread's store is gone: a document freed later (by a static's destructor at exit) gives its
			// blocks straight back.
			ThreadBlocks* threadBlocks() { return dorvik::threadStore<ThreadBlocks>(); }

			void* takeBlock(size_t bytes)
			{
				ThreadBlocks* blocks = threadBlocks();
				return (blocks != nullptr ? blocks->take(bytes) : ThreadBlocks::fresh(bytes));
			}

			void giveBlock(void* contents)
			{
				if (contents == nullptr)
				{
					return;
				}
				if (ThreadBlocks* blocks = threadBlocks())
				{
					blocks->give(contents);
				}
				else
				{
					ThreadBlocks::release(contents);
				}
			}

			// From the stream's position: its whole size is reserved, as a stream may not tell where it stands.
			size_t readableSize(dorvik::StreamBase& stream)
			{
				return static_cast<size_t>(std::clamp<int64_t>(stream.size(), 0, INT_MAX - 1));
			}

			// Ends the bytes read with a zero, as the parser and the scan need.
			void readInto(dorvik::StreamBase& stream, char* bytes, size_t size)
			{
				int read = stream.readRaw(bytes, static_cast<int>(size));
				bytes[read > 0 ? read : 0] = '\0';
			}

			// The caller waits for the parse (join blocks); the stack is only reserved, pages are used as touched.
			void parseOnOwnStack(Parse& parse, int depth)
			{
				const size_t stackSize = STACK_BASE + STACK_PER_LEVEL * static_cast<size_t>(depth);
				pthread_attr_t attributes;
				pthread_attr_init(&attributes);
				int failed = pthread_attr_setstacksize(&attributes, stackSize);
				pthread_t thread;
				if (failed == 0)
				{
					failed = pthread_create(&thread, &attributes, &runParse, &parse);
				}
				pthread_attr_destroy(&attributes);
				if (failed != 0)
				{
					parse.what = "no thread with stack enough for the nesting";
					parse.where = parse.text;
					return;
				}
				pthread_join(thread, nullptr);
			}
		} // namespace

		Place placeOf(std::string_view original, size_t offset)
		{
			Place place;
			const char* const start = original.data();
			const char* const end = start + std::min(offset, original.size());
			size_t lineStart = 0;
			for (const char* p = start; p < end && (p = static_cast<const char*>(memchr(p, '\n', (size_t)(end - p)))) != nullptr; ++p)
			{
				++place.line;
				lineStart = (size_t)(p - start) + 1;
			}
			place.column = 1 + (int)(offset - lineStart);
			return place;
		}
	} // namespace detail

	namespace
	{
		// A document read from a named file is named after it; any other stream is "stream".
		dstr nameOf(dorvik::StreamBase& stream)
		{
			const dorvik::FileBase* file = dynamic_cast<const dorvik::FileBase*>(&stream);
			if (file == nullptr || file->getFilename().empty())
			{
				return "stream";
			}
			return dorvik::Dir::normalize(file->getFilename());
		}
	} // namespace

	Document::Document(const dstr& filename) : filename(filename), fromResource(true) {}

	Document::Document(dorvik::StreamBase& stream) : sourceName(nameOf(stream))
	{
		int64_t position = stream.position();
		_readText(stream);
		stream.seek(position, dorvik::StreamBase::SeekMode::Start);
	}

	Document::~Document()
	{
		_freeNodes();
		delete[] text;
	}

	void Document::_readText(dorvik::StreamBase& stream)
	{
		const size_t size = detail::readableSize(stream);
		delete[] text;
		text = new char[size + 1];
		detail::readInto(stream, text, size);
	}

	void Document::_parse(rapidxml::xml_document<char>& parser, char* bytes)
	{
		// Where a parse error lies is counted in the text as read. The parser shifts the text only where it translates
		// an entity, so a text with an '&' is copied first; one copy costs less than noting every line end.
		const size_t length = strlen(bytes);
		std::unique_ptr<char[]> original;
		if (memchr(bytes, '&', length) != nullptr)
		{
			original.reset(new char[length]);
			memcpy(original.get(), bytes, length);
		}
		auto refuse = [&](const char* what, const char* where)
		{
			// The place, not the bytes: a damaged file's text is no help to a player and may be anything.
			const detail::Place place = detail::placeOf(std::string_view(original ? original.get() : bytes, length),
			                                            where != nullptr ? (size_t)(where - bytes) : strlen(bytes));
			const dstr name = (fromResource ? dorvik::Dir::normalize(filename) : sourceName);
			throw _XMLException(dorvik::format("An error occurred parsing XML file '%s': %s (line %d, column %d)", name.c_str(), what,
			                                   place.line, place.column),
			                    nullptr, "Document", 95);
		};
		if (detail::shallowEnough(bytes, length, depthLimit))
		{
			// Parsed at once, and its comments looked at afterwards. A text the parser or the comments refuse is parsed
			// again below from its bytes as read, so the error is the same.
			detail::Parse parse;
			parse.document = &parser;
			parse.text = bytes;
			parse.comments = true;
			detail::runParse(&parse);
			if (parse.failure)
			{
				std::rethrow_exception(parse.failure);
			}
			if (parse.what == nullptr && detail::dropComments(parser))
			{
				return;
			}
			parser.clear();
			if (original)
			{
				memcpy(bytes, original.get(), length);
			}
		}
		// Nesting past the limit is refused by the walk alone: a parse up to it would cost as much as the deepest text
		// allowed, so a fault only the parser sees before it goes unreported. At a comment's fault the parser stops where
		// the text is made to end; an earlier error of its own still wins.
		detail::Scan scan = detail::scan(bytes, depthLimit);
		detail::Fault& fault = scan.fault;
		if (fault.tooDeep)
		{
			refuse(fault.what.c_str(), fault.where);
		}
		char hidden = '\0';
		if (fault.where != nullptr)
		{
			hidden = *fault.where;
			*fault.where = '\0';
		}
		detail::Parse parse;
		parse.document = &parser;
		parse.text = bytes;
		if (scan.depth <= detail::INLINE_DEPTH)
		{
			detail::runParse(&parse);
		}
		else
		{
			detail::parseOnOwnStack(parse, scan.depth);
		}
		const char* what = parse.what;
		const char* where = parse.where;
		if (fault.where != nullptr)
		{
			*fault.where = hidden;
		}
		if (parse.failure)
		{
			std::rethrow_exception(parse.failure);
		}
		if (fault.where != nullptr)
		{
			if (where == nullptr || where >= fault.where)
			{
				what = fault.what.c_str();
				where = fault.where;
			}
		}
		if (what != nullptr)
		{
			refuse(what, where);
		}
	}

	void* Document::_takeBytes(size_t bytes)
	{
		// Every piece keeps the alignment of the next: nodes, their attributes and lists of pointers all share it.
		static_assert(sizeof(Node) % alignof(Node) == 0 && sizeof(Attributes::Entry) % alignof(Node) == 0);
		static_assert(alignof(Attributes::Entry) <= alignof(Node) && alignof(Node*) <= alignof(Node));
		if (bytes > roomLeft)
		{
			// Each block twice the last, up to a size that costs the heap nothing to find again; a piece larger than
			// that (a list of very many children) gets a block of its own size.
			constexpr size_t FIRST_BLOCK = 16 * 1024;
			constexpr size_t LARGEST_BLOCK = 1024 * 1024;
			nextBlock = std::clamp(nextBlock * 2, FIRST_BLOCK, LARGEST_BLOCK);
			const size_t size = std::max(nextBlock, bytes);
			if (blocks.size() == blocks.capacity())
			{
				blocks.reserve(std::max<size_t>(8, blocks.capacity() * 2));
			}
			void* block = detail::takeBlock(size);
			blocks.push_back(block);
			room = static_cast<char*>(block);
			roomLeft = size;
		}
		void* piece = room;
		room += bytes;
		roomLeft -= bytes;
		return piece;
	}

	void Document::_build(rapidxml::xml_node<char>* first)
	{
		using XmlNode = rapidxml::xml_node<char>;
		// The tree is built a level at a time: the children of one node are made one after another, so the list of
		// them is known whole before its room is taken. Nodes with children wait their turn here with their source.
		std::vector<std::pair<Node*, XmlNode*>> parents;
		std::vector<Node*> made;
		auto make = [&](XmlNode* source) { return new (_take<Node>(1)) Node(this, source); };
		// Once made, a node's children are listed at once, on the way out of a failure too: freeing the tree walks it.
		auto list = [&](Node* parent)
		{
			Node** links = _take<Node*>(made.size());
			std::copy(made.begin(), made.end(), links);
			parent->children.first = links;
			parent->children.last = links + made.size();
			made.clear();
		};
		try
		{
			rootNode = make(first);
			parents.emplace_back(rootNode, first);
			for (size_t i = 0; i < parents.size(); ++i)
			{
				auto [parent, source] = parents[i];
				try
				{
					for (XmlNode* child = source->first_node(); child != nullptr; child = child->next_sibling())
					{
						// Room first, so that a node once made is surely listed.
						if (made.size() == made.capacity())
						{
							made.reserve(std::max<size_t>(16, made.capacity() * 2));
						}
						made.push_back(make(child));
						if (child->first_node() != nullptr)
						{
							parents.emplace_back(made.back(), child);
						}
					}
				}
				catch (...)
				{
					// The nodes made so far go with the tree; without room for their list they go here.
					try
					{
						list(parent);
					}
					catch (...)
					{
						for (Node* node : made)
						{
							std::destroy(const_cast<Attributes::Entry*>(node->properties.begin()),
							             const_cast<Attributes::Entry*>(node->properties.end()));
							node->~Node();
						}
						made.clear();
					}
					throw;
				}
				list(parent);
			}
		}
		catch (...)
		{
			_freeNodes();
			throw;
		}
	}

	void Document::_freeNodes()
	{
		// A document's node owns no attributes of its own and its type names a shared value: its texts are all its
		// destructor gives back, with its attributes'.
		if (heldBlocks > 0 && rootNode != nullptr)
		{
			std::vector<Node*> pending{rootNode};
			while (!pending.empty())
			{
				Node* node = pending.back();
				pending.pop_back();
				pending.insert(pending.end(), node->children.begin(), node->children.end());
				std::destroy(const_cast<Attributes::Entry*>(node->properties.begin()), const_cast<Attributes::Entry*>(node->properties.end()));
				node->~Node();
			}
		}
		rootNode = nullptr;
		for (void* block : blocks)
		{
			detail::giveBlock(block);
		}
		blocks.clear();
		room = nullptr;
		roomLeft = 0;
		nextBlock = 0;
		heldBlocks = 0;
	}

	void Document::_buildFrom(rapidxml::xml_document<char>& parser)
	{
		rapidxml::xml_node<char>* first = parser.first_node();
		if (first == nullptr)
		{
			rootless = true;
			return;
		}
		_build(first);
	}

	Node* Document::root(const dstr& expected)
	{
		if (rootNode != nullptr)
		{
			return rootNode;
		}
		if (!rootless)
		{
			rapidxml::xml_document<char>& parser = detail::threadParser();
			// The parser keeps its blocks for the next document; what this one made is given back on every way out.
			struct Clear
			{
				rapidxml::xml_document<char>& parser;
				~Clear() { parser.clear(); }
			} clear{parser};
			if (fromResource && text == nullptr)
			{
				detail::ThreadText& buffer = detail::threadText();
				struct Release
				{
					detail::ThreadText& buffer;
					~Release() { buffer.release(); }
				} release{buffer};
				dorvik::UnbufferedResource resource;
				resource.open(filename);
				const size_t size = detail::readableSize(resource);
				char* bytes = buffer.reserve(size + 1);
				detail::readInto(resource, bytes, size);
				resource.close();
				try
				{
					_parse(parser, bytes);
				}
				catch (...)
				{
					// Kept as the parse left them: the next call parses these bytes again, as it does a stream's.
					const size_t kept = strlen(bytes) + 1;
					text = new char[kept];
					memcpy(text, bytes, kept);
					throw;
				}
				_buildFrom(parser);
			}
			else
			{
				_parse(parser, text);
				_buildFrom(parser);
				delete[] text;
				text = nullptr;
			}
		}
		if (rootNode == nullptr)
		{
			throw _XMLException("No root node found in XML file '" + filename + "'!", nullptr, "Document", 110);
		}
		if (!expected.empty() && rootNode->name != expected)
		{
			throw _XMLException("Root node type is not '" + expected + "' in XML file '" + filename + "'!", nullptr, "Document", 115);
		}
		return rootNode;
	}
} // namespace dorvikxml
