#include "dorvikxml/Document.h"

#include <rapidxml/rapidxml.hpp>

#include <climits>
#include <cstring>

#include "dorvik/Dir.h"
#include "dorvik/Resource.h"
#include "dorvik/StreamBase.h"

namespace dorvikxml
{
	namespace detail
	{
		namespace
		{
			constexpr int PARSE_FLAGS = rapidxml::parse_no_data_nodes | rapidxml::parse_validate_closing_tags;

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

			struct CommentFault
			{
				char* where = nullptr;
				const char* what = nullptr;
			};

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
			// "--" has to be found beforehand. This walks the text with the parser's own character tables, so it
			// sees a comment exactly where the parser would. Anything malformed ends the walk quietly: the parser
			// reports it, and it comes before any fault this walk could still find.
			CommentFault findCommentFault(char* p)
			{
				if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
				    static_cast<unsigned char>(p[2]) == 0xBF)
				{
					p += 3;
				}
				while (true)
				{
					while (*p != '<')
					{
						if (*p == '\0')
						{
							return {};
						}
						++p;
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
							return {};
						}
						++p;
					}
					else if (*p == '?')
					{
						if (!skipPast(++p, "?>"))
						{
							return {};
						}
					}
					else if (*p == '!')
					{
						if (p[1] == '-' && p[2] == '-')
						{
							p += 3;
							if (*p == '-')
							{
								return {p, "dashes at the beginning of a comment are not allowed"};
							}
							while (p[0] != '-' || p[1] != '-' || p[2] != '>')
							{
								if (*p == '\0')
								{
									return {};
								}
								if (p[0] == '-' && p[1] == '-')
								{
									return {p, "consecutive dashes not allowed within comments"};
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
								return {};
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
									return {};
								}
								if (*p == '[')
								{
									++p;
									int depth = 1;
									while (depth > 0)
									{
										if (*p == '\0')
										{
											return {};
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
							return {};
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
							return {};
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
								return {};
							}
							++p;
							while (isSpace(*p))
							{
								++p;
							}
							char quote = *p;
							if (quote != '\'' && quote != '"')
							{
								return {};
							}
							++p;
							while (*p != quote)
							{
								if (*p == '\0')
								{
									return {};
								}
								++p;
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
						}
						else if (p[0] == '/' && p[1] == '>')
						{
							p += 2;
						}
						else
						{
							return {};
						}
					}
				}
			}
		} // namespace
	}     // namespace detail

	Document::Document(const dstr& filename) : filename(filename), sourceName(dorvik::Dir::normalize(filename)), fromResource(true) {}

	Document::Document(dorvik::StreamBase& stream) : sourceName("stream")
	{
		int64_t position = stream.position();
		_readText(stream);
		stream.seek(position, dorvik::StreamBase::SeekMode::Start);
	}

	Document::~Document()
	{
		delete rootNode;
		delete xmlDocument;
		delete[] text;
	}

	void Document::_readText(dorvik::StreamBase& stream)
	{
		int64_t size = stream.size();
		if (size < 0)
		{
			size = 0;
		}
		if (size > INT_MAX - 1)
		{
			size = INT_MAX - 1;
		}
		delete[] text;
		text = new char[size + 1];
		int read = stream.readRaw(text, static_cast<int>(size));
		text[read > 0 ? read : 0] = '\0';
	}

	void Document::_parse()
	{
		if (text == nullptr)
		{
			dorvik::Resource resource;
			resource.open(filename);
			_readText(resource);
			resource.close();
		}
		xmlDocument = new rapidxml::xml_document<char>();
		// The parser stops at the fault when the text ends there; an earlier error of its own still wins.
		detail::CommentFault fault = detail::findCommentFault(text);
		char hidden = '\0';
		if (fault.where != nullptr)
		{
			hidden = *fault.where;
			*fault.where = '\0';
		}
		const char* what = nullptr;
		const char* where = nullptr;
		try
		{
			xmlDocument->parse<detail::PARSE_FLAGS>(text);
		}
		catch (const rapidxml::parse_error& e)
		{
			what = e.what();
			where = e.where<char>();
		}
		if (fault.where != nullptr)
		{
			*fault.where = hidden;
			if (where == nullptr || where >= fault.where)
			{
				what = fault.what;
				where = fault.where;
			}
		}
		if (what != nullptr)
		{
			delete xmlDocument;
			xmlDocument = nullptr;
			dstr reason = dstr(what) + " [" + dstr(where != nullptr ? where : "") + "]";
			throw _XMLException(dorvik::format("An error occcured parsing XML file '%s': %s", sourceName.c_str(), reason.c_str()), nullptr,
			                    "Document", 95);
		}
	}

	Node* Document::root(const dstr& expected)
	{
		if (xmlDocument == nullptr)
		{
			_parse();
		}
		if (rootNode != nullptr)
		{
			return rootNode;
		}
		rapidxml::xml_node<char>* first = xmlDocument->first_node();
		if (first == nullptr)
		{
			throw _XMLException("No root node found in XML file '" + filename + "'!", nullptr, "Document", 110);
		}
		rootNode = new Node(this, first);
		if (!expected.empty() && rootNode->name != expected)
		{
			throw _XMLException("Root node type is not '" + expected + "' in XML file '" + filename + "'!", nullptr, "Document", 115);
		}
		return rootNode;
	}
} // namespace dorvikxml
