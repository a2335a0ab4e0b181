#include "strova/strova.h"

#include <cstdarg>
#include <memory>
#include <mutex>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "dorvik/StreamBase.h"
#include "dorvikxml/Document.h"
#include "dorvikxml/Node.h"

namespace strova
{
	dstr logTag = "strova";
	const dversion libraryVersion = dversion(3, 0, 0, 0);

	namespace
	{
		const char* const streamName = "Strova Stream";

		std::mutex& callMutex()
		{
			static std::mutex mutex;
			return mutex;
		}

		thread_local bool insideCall = false;

		// Held by every entry point for its whole run: the per-call state is process-wide.
		class CallGuard
		{
		public:
			CallGuard()
			{
				// A getVariables or getClassName that starts another call would wreck the state of the running one.
				if (insideCall)
				{
					DORVIK_THROW("A serialisation call cannot start inside another one on the same thread");
				}
				callMutex().lock();
				insideCall = true;
			}
			~CallGuard()
			{
				insideCall = false;
				callMutex().unlock();
			}
			CallGuard(const CallGuard&) = delete;
			CallGuard& operator=(const CallGuard&) = delete;
		};

		// Takes the stored header (binary or XML) as the call's and refuses versions the reader cannot read.
		template <class Source, class ReadHeader> detail::State& acceptHeader(Source source, ReadHeader readHeader)
		{
			detail::State& state = detail::state();
			Header header = detail::libraryHeader();
			readHeader(source, header);
			state.header = header;
			_checkVersion();
			return state;
		}

		bool atLeast27(const Header& header)
		{
			return header.version.major > 2 || (header.version.major == 2 && header.version.minor >= 7);
		}
	} // namespace

	namespace detail
	{
		State& state()
		{
			static State* current = []
			{
				State* state = new State();
				state->header = libraryHeader();
				return state;
			}();
			return *current;
		}

		Header libraryHeader()
		{
			Header header;
			header.version = libraryVersion;
			header.objectNumbers = true;
			header.stringNumbers = true;
			return header;
		}

		void fail(const char* unit, int line, const char* format, ...)
		{
			va_list args;
			va_start(args, format);
			dstr text = dorvik::vformat(format, args);
			va_end(args);
			throw dorvik::_Exception(text, unit, line);
		}
	} // namespace detail

	void _start(dorvik::StreamBase* stream)
	{
		detail::State& state = detail::state();
		state.objects.clear();
		state.objectIds.clear();
		state.strings.clear();
		state.stringIds.clear();
		state.stream = stream;
		state.remaining = stream != nullptr ? stream->size() - stream->position() : 0;
	}

	void _finish()
	{
		detail::State& state = detail::state();
		state.objects.clear();
		state.objectIds.clear();
		state.strings.clear();
		state.stringIds.clear();
		state.stream = nullptr;
		state.remaining = 0;
	}

	bool serialize(dorvik::StreamBase& stream, Serializable* object)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 172);
		}
		_start(&stream);
		detail::State& state = detail::state();
		state.header = detail::libraryHeader();
		stream.writeRaw("SVBD", 4);
		stream.dump((uint32_t)10);
		stream.dump((uint32_t)state.header.version.major);
		stream.dump((uint32_t)state.header.version.minor);
		stream.dump(true);
		stream.dump(true);
		stream.dump((uint8_t)code::Object);
		_writeObject(object);
		_finish();
		return true;
	}

	bool deserialize(dorvik::StreamBase& stream, Serializable*& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 207);
		}
		if (out != nullptr)
		{
			throw dorvik::_Exception("Given pointer to object for deserialization is not NULL.", "strova", 211);
		}
		_start(&stream);
		detail::State& state = acceptHeader(&stream, _readHeader);
		if (atLeast27(state.header) && _readTypeCode().value != code::Object)
		{
			_finish();
			throw dorvik::_Exception("Cannot load object from file that does not contain an object!", "strova", 225);
		}
		detail::PlainSlot slot(out);
		_readObject(slot, "");
		_finish();
		return true;
	}

	bool deserialize(dorvik::StreamBase& stream, darray<Serializable*>& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 233);
		}
		if (out.size() > 0)
		{
			throw dorvik::_Exception("Output darray is not empty!", "strova", 233);
		}
		_start(&stream);
		detail::State& state = acceptHeader(&stream, _readHeader);
		uint32_t count = 0;
		if (!atLeast27(state.header))
		{
			count = detail::load<uint32_t>();
		}
		else
		{
			bool valid = _readTypeCode().value == code::Darray;
			if (valid)
			{
				count = detail::load<uint32_t>();
				if (count == 0)
				{
					_finish();
					return true;
				}
				valid = detail::load<uint32_t>() == 1 && _readTypeCode().value == code::Object;
			}
			if (!valid)
			{
				_finish();
				throw dorvik::_Exception("Cannot load object from file that does not contain a darray<Serializable*>!", "strova", 233);
			}
		}
		detail::checkCount(count, detail::minimumSize(code::Object), "objects of the array");
		for (uint32_t i = 0; i < count; ++i)
		{
			Serializable* object = nullptr;
			detail::PlainSlot slot(object);
			_readObject(slot, "");
			out.add(object);
		}
		_finish();
		return true;
	}

	bool deserializeFromXml(dorvik::StreamBase& stream, Serializable*& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 293);
		}
		if (out != nullptr)
		{
			throw dorvik::_Exception("Given pointer to object for deserialization is not NULL.", "strova", 297);
		}
		_start(&stream);
		dorvikxml::Document document(stream);
		dorvikxml::Node* root = document.root();
		detail::State& state = acceptHeader(root, _readXmlHeader);
		dorvikxml::Node* element = root;
		if (atLeast27(state.header))
		{
			if (root->children.size() != 1 || root->children[0]->name != "Object")
			{
				_finish();
				throw dorvik::_Exception("Cannot load object from file that does not contain one object!", "strova", 313);
			}
			element = root->children[0];
		}
		detail::PlainSlot slot(out);
		_readXmlObject(element, slot, "");
		_finish();
		return true;
	}

	bool deserializeFromXml(dorvik::StreamBase& stream, darray<Serializable*>& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 322);
		}
		if (out.size() > 0)
		{
			throw dorvik::_Exception("Output darray is not empty!", "strova", 322);
		}
		_start(&stream);
		dorvikxml::Document document(stream);
		dorvikxml::Node* root = document.root();
		detail::State& state = acceptHeader(root, _readXmlHeader);
		dorvikxml::Node* container = root;
		if (atLeast27(state.header))
		{
			container = root->children.size() == 1 ? root->children[0] : nullptr;
			if (container == nullptr || container->name != "Container" || container->getString("type", "00").unhex() != code::Darray)
			{
				_finish();
				throw dorvik::_Exception("Cannot load object from file that does not contain a darray<\"Serializable*\">!", "strova", 322);
			}
			darray<dstr> subTypes = container->getString("sub_types", "00").split(',', -1, true);
			if (subTypes.size() != 1 || subTypes[0].unhex() != code::Object)
			{
				_finish();
				throw dorvik::_Exception("Cannot load object from file that does not contain a darray<Serializable*>!", "strova", 322);
			}
		}
		_readXmlObjects(container, out);
		_finish();
		return true;
	}

	bool clone(Serializable* object, Serializable*& out)
	{
		CallGuard guard;
		if (out != nullptr)
		{
			throw dorvik::_Exception("Output does not point to NULL!", "strova", 346);
		}
		dorvik::Stream stream;
		detail::State& state = detail::state();
		_start(&stream);
		state.header = detail::libraryHeader();
		_writeObject(object);
		_finish();
		stream.rewind();
		_start(&stream);
		state.header = detail::libraryHeader();
		detail::PlainSlot slot(out);
		_readObject(slot, "");
		_finish();
		return true;
	}
} // namespace strova
