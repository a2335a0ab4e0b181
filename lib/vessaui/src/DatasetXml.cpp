#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "DatasetXml.h"
#include "dorvik/Dir.h"
#include "dorvik/FileBase.h"
#include "dorvik/Log.h"
#include "dorvikxml/Document.h"
#include "dorvikxml/Node.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace detail
	{
		mvec2 readVector(const dstr& text)
		{
			mvec2 result;
			if (!mivra::parseVector2(text, result))
			{
				DORVIK_THROW("Cannot convert string '" + text + "' to mivra::Vector2.");
			}
			return result;
		}
	} // namespace detail

	namespace
	{
		using detail::Own;
		using detail::ownAttribute;
		using detail::readVector;

		const char* const geometryListText = "name,rect,position,size,x,y,w,h";

		const darray<dstr>& geometryList()
		{
			static const darray<dstr> list = dstr(geometryListText).split(',');
			return list;
		}

		// An element's own attributes found in one pass over them; the first of a repeated name counts, as
		// a look-up by name finds it. Which of the first 64 attributes are own is kept, so that the pass
		// setting the others as properties does not tell them apart again.
		// Looked up in the next sibling's attributes ahead of its turn.
		const dstr nameAttribute = "name";

		struct OwnAttributes
		{
			const dstr* values[(int)Own::Style + 1] = {};
			uint64_t ownFirst = 0;

			explicit OwnAttributes(const dorvikxml::Node* node)
			{
				size_t index = 0;
				for (const auto& pair : node->properties)
				{
					Own own = ownAttribute(pair.first);
					if (own != Own::None)
					{
						if (index < 64)
						{
							this->ownFirst |= (uint64_t)1 << index;
						}
						if (this->values[(int)own] == nullptr)
						{
							this->values[(int)own] = &pair.second;
						}
					}
					++index;
				}
			}

			const dstr* operator[](Own own) const { return this->values[(int)own]; }

			// Whether the attribute at index (in the order of the element's attributes) is one of these.
			bool isOwn(size_t index, std::string_view name) const
			{
				return (index < 64 ? ((this->ownFirst >> index) & 1) != 0 : ownAttribute(name) != Own::None);
			}
		};

		float readNumber(const dstr* text)
		{
			return (text != nullptr ? text->toFloat() : 0.0f);
		}

		// A vector given whole, else from its two parts; a missing part is 0.
		mvec2 readPair(const OwnAttributes& own, Own whole, Own first, Own second)
		{
			if (const dstr* text = own[whole])
			{
				return readVector(*text);
			}
			const float x = readNumber(own[first]);
			return mvec2(x, readNumber(own[second]));
		}

		// "rect" alone, else "position" or "x" and "y", and "size" or "w" and "h"; what is missing is 0.
		mrect readGeometry(const OwnAttributes& own)
		{
			if (const dstr* rect = own[Own::Rect])
			{
				return vessa::stringToRectangle(*rect);
			}
			// Position before size, so a fault in both is reported for the position.
			const mvec2 position = readPair(own, Own::Position, Own::X, Own::Y);
			const mvec2 size = readPair(own, Own::Size, Own::W, Own::H);
			return mrect(position, size);
		}

		enum class Kind
		{
			None,
			Object,
			Animator,
		};

		// What an element inside an object tree declares, and its class: the element's own name, kept by the node,
		// or the "type" of an Object or Animator element, kept in typeName. An element named after an object class
		// gives that class's factory too.
		Kind kindOf(const dorvikxml::Node* node, dstr& typeName, const dstr*& className, ObjectFactory* factory = nullptr)
		{
			const bool object = node->name == "Object";
			if (object || node->name == "Animator")
			{
				typeName = node->getString("type", "");
				className = &typeName;
				return (object ? Kind::Object : Kind::Animator);
			}
			className = &node->name;
			ObjectFactory found = _findObjectFactory(node->name);
			if (found != nullptr)
			{
				if (factory != nullptr)
				{
					*factory = found;
				}
				return Kind::Object;
			}
			return (hasAnimatorFactory(node->name) ? Kind::Animator : Kind::None);
		}

		// Tells an object it is in the dataset. One record per thread serves every object a load registers, reset
		// to a new one's values each time: its type name would be copied for each object. A notification that
		// registers objects of its own meanwhile gives them records of their own.
		struct SharedRecord
		{
			EventArgs args{Event::RegisteredInDataset, (Dataset*)nullptr};
			bool inUse = false;
		};

		// The thread's record is reached through a plain pointer: one look-up of thread storage per object instead
		// of one per use of a variable that is built on first use.
		thread_local SharedRecord* sharedRecord = nullptr;

		SharedRecord* makeSharedRecord()
		{
			thread_local SharedRecord owned;
			sharedRecord = &owned;
			return &owned;
		}

		void notifyRegistered(BaseObject* object, Dataset* dataset)
		{
			SharedRecord* kept = sharedRecord;
			if (kept == nullptr)
			{
				kept = makeSharedRecord();
			}
			if (kept->inUse)
			{
				EventArgs args(Event::RegisteredInDataset, dataset);
				object->notifyEvent(Event::RegisteredInDataset, &args);
				return;
			}
			EventArgs& args = kept->args;
			// Every field as the record's constructor sets it, the type's text kept in its block: a handler may have
			// changed any of them for the object before, and a field added later is reset with the rest.
			dstr type = std::move(args.type);
			args = EventArgs(dstr(), dataset);
			args.type = std::move(type);
			if (static_cast<const std::string&>(args.type) != static_cast<const std::string&>(Event::RegisteredInDataset))
			{
				args.type = Event::RegisteredInDataset;
			}
			kept->inUse = true;
			struct Release
			{
				bool& inUse;
				~Release() { this->inUse = false; }
			} release{kept->inUse};
			object->notifyEvent(Event::RegisteredInDataset, &args);
		}

		bool isSkippedChild(const dorvikxml::Node* node)
		{
			return (node->type == dorvikxml::Node::Type::Comment || node->type == dorvikxml::Node::Type::Text);
		}

		// Counts one level of nesting while it lives.
		class NestingLevel
		{
		public:
			NestingLevel(int& depth, const dorvikxml::Node* node) : depth(depth)
			{
				if (this->depth >= Dataset::MAX_NESTING_DEPTH)
				{
					throw dorvikxml::_XMLException(
					    dorvik::format("Elements and includes nested deeper than %d levels.", Dataset::MAX_NESTING_DEPTH), node, __FILE__,
					    __LINE__);
				}
				++this->depth;
			}
			~NestingLevel() { --this->depth; }
			NestingLevel(const NestingLevel&) = delete;
			NestingLevel& operator=(const NestingLevel&) = delete;

		private:
			int& depth;
		};

		// Keeps a file on the chain of files being read while it lives.
		class ChainLink
		{
		public:
			ChainLink(darray<dstr>& chain, const dstr& filename, const dorvikxml::Node* node) : chain(chain)
			{
				if (this->chain.has(filename))
				{
					dstr text = "Include cycle: ";
					for (const dstr& link : this->chain)
					{
						text += link + " -> ";
					}
					throw dorvikxml::_XMLException(text + filename, node, __FILE__, __LINE__);
				}
				this->chain.add(filename);
			}
			~ChainLink() { this->chain.removeLast(); }
			ChainLink(const ChainLink&) = delete;
			ChainLink& operator=(const ChainLink&) = delete;

		private:
			darray<dstr>& chain;
		};
	} // namespace

	void Dataset::_parseExternalXmlNode(dorvikxml::Node* /*node*/) {}

	BaseObject* Dataset::_parseExternalXmlObject(dorvikxml::Node* /*node*/, const dstr& /*name*/, const mrect& /*rect*/)
	{
		return nullptr;
	}

	mrect Dataset::_readRect(dorvikxml::Node* node) const
	{
		return readGeometry(OwnAttributes(node));
	}

	void Dataset::_readFile(const dstr& filename)
	{
		dstr normalized = dorvik::Dir::normalize(filename);
		dlog::write(logTag, "Parsing dataset file: " + normalized);
		dorvikxml::Document* document = this->_getXmlDocument(normalized);
		dorvikxml::Node* root = document->root();
		NestingLevel level(this->nestingDepth, root);
		ChainLink link(this->includeChain, normalized, root);
		this->_parseExternalXmlNode(root);
		dstr folder = dorvik::Dir::baseDir(normalized);
		for (dorvikxml::Node* child : root->children)
		{
			if (child->type == dorvikxml::Node::Type::Comment)
			{
				continue;
			}
			const dstr& name = child->name;
			if (name == "Texture")
			{
				this->_parseTexture(child);
			}
			else if (name == "CompositeImage")
			{
				this->_parseCompositeImage(child);
			}
			else if (name == "TextureGroup")
			{
				this->_parseTextureGroup(child);
			}
			else if (name == "Style")
			{
				this->_parseStyle(child);
			}
			else if (name == "Include")
			{
				dstr path = dorvik::Dir::normalize(dorvik::Dir::joinPath(folder, child->getString("path")));
				this->parseGlobalInclude(path, (bool)child->getString("optional", ""));
			}
			else if (name == "Object" || hasObjectFactory(name))
			{
				this->_parseRootObject(child);
			}
			else
			{
				this->_parseExternalXmlNode(child);
			}
		}
	}

	void Dataset::_parseStyle(dorvikxml::Node* node)
	{
		dstr name = node->getString("name");
		if (this->styles.hasKey(name))
		{
			VESSAUI_RAISE(getDebugExceptions().nameExistence, _ObjectExistsException("Style", name, this->name, __FILE__, __LINE__));
			return;
		}
		Style* style = nullptr;
		if (node->hasProperty("base"))
		{
			dstr baseName = node->getString("base");
			try
			{
				Style* base = this->getStyle(baseName);
				if (base != nullptr)
				{
					style = base->clone();
					style->setName(name);
				}
				else
				{
					dlog::error(logTag, "Cannot find Base-Style '" + baseName + "'!");
				}
			}
			catch (dorvik::_Exception& e)
			{
				dlog::error(logTag, "Cannot find Base-Style '" + baseName + "':" + e.getMessage());
			}
		}
		if (style == nullptr)
		{
			style = new Style(name);
		}
		this->styles[name] = style;
		style->dataset = this;
		for (dorvikxml::Node* child : node->children)
		{
			if (isSkippedChild(child) && child->type == dorvikxml::Node::Type::Comment)
			{
				continue;
			}
			dstr typeName;
			const dstr* classNameOf = nullptr;
			Kind kind = kindOf(child, typeName, classNameOf);
			const dstr& className = *classNameOf;
			if (kind == Kind::None)
			{
				dlog::warn(logTag, "Object/Animator type '" + child->name + "' not found! It might not be registered in vessaui.");
				continue;
			}
			dmap<dstr, dstr> values = child->properties.toMap();
			bool hadGeometry = false;
			for (const dstr& geometryName : geometryList())
			{
				hadGeometry = values.removeKey(geometryName) || hadGeometry;
			}
			if (hadGeometry)
			{
				dlog::error(logTag, dstr("Using properties '") + geometryListText + "' in Style is not allowed!");
			}
			values.removeKey("type");
			if (kind == Kind::Object)
			{
				style->addObjectProperties(className, values);
			}
			else
			{
				style->addAnimatorProperties(className, values);
			}
		}
	}

	BaseObject* Dataset::_parseRootObject(dorvikxml::Node* node)
	{
		Style style("");
		return this->_parseObject(node, nullptr, &style, "", "", mvec2());
	}

	BaseObject* Dataset::_parseObject(dorvikxml::Node* node, BaseObject* parent, Style* style, const dstr& namePrefix,
	                                  const dstr& nameSuffix, const mvec2& offset)
	{
		NestingLevel level(this->nestingDepth, node);
		if (node->name == "Include")
		{
			return this->_parseObjectIncludeNode(node, parent, style, namePrefix, nameSuffix, offset);
		}
		dstr typeName;
		const dstr* classNameOf = nullptr;
		ObjectFactory factory = nullptr;
		Kind kind = kindOf(node, typeName, classNameOf, &factory);
		const dstr& className = *classNameOf;
		if (kind == Kind::None)
		{
			return nullptr;
		}
		const OwnAttributes own(node);
		dstr name;
		const dstr* written = own[Own::Name];
		if (written == nullptr)
		{
			name = vessa::generateName(className);
		}
		else if (namePrefix.empty() && nameSuffix.empty())
		{
			name = *written;
		}
		else
		{
			name.reserve(namePrefix.size() + written->size() + nameSuffix.size());
			name.append(namePrefix).append(*written).append(nameSuffix);
		}
		mrect rect;
		if (kind == Kind::Object)
		{
			rect = readGeometry(own);
			rect.x += offset.x;
			rect.y += offset.y;
		}
		if (kind == Kind::Object ? this->objects.hasKey(name) : this->animators.hasKey(name))
		{
			VESSAUI_RAISE(getDebugExceptions().nameExistence,
			              _ObjectExistsException(kind == Kind::Object ? "Object" : "Animator", name, this->name, __FILE__, __LINE__));
			return nullptr;
		}
		BaseObject* created = nullptr;
		if (kind == Kind::Object)
		{
			// A class the element is named after has its factory found already.
			Object* object = (factory != nullptr ? factory(name) : createObject(className, name));
			if (object != nullptr)
			{
				object->setRect(rect);
			}
			created = object;
		}
		else
		{
			created = createAnimator(className, name);
		}
		if (created == nullptr)
		{
			std::unique_ptr<BaseObject> external(this->_parseExternalXmlObject(node, name, rect));
			if (Object* object = dynamic_cast<Object*>(external.get()))
			{
				object->setRect(rect);
				kind = Kind::Object;
				created = external.release();
			}
			else if (dynamic_cast<Animator*>(external.get()) != nullptr)
			{
				kind = Kind::Animator;
				created = external.release();
			}
			else
			{
				VESSAUI_RAISE(getDebugExceptions().xmlContent,
				              dorvikxml::_XMLException("Unknown class detected in XML file: " + className, node, __FILE__, __LINE__));
				return nullptr;
			}
		}
		// Owned here until it is registered: a throwing property setter must not leak it.
		std::unique_ptr<BaseObject> pending(created);
		created->dataset = this;
		notifyRegistered(created, this);
		std::unique_ptr<Style> madeStyle;
		Style* chosen = style;
		if (const dstr* styleValue = own[Own::Style])
		{
			const dstr& styleName = *styleValue;
			if (styleName == "")
			{
				madeStyle = std::make_unique<Style>("");
				chosen = madeStyle.get();
			}
			else
			{
				Style* found = nullptr;
				bool threw = false;
				try
				{
					found = this->getStyle(styleName);
				}
				catch (dorvik::_Exception& e)
				{
					threw = true;
					dlog::error(logTag, "Cannot find Style '" + styleName + "':" + e.getMessage());
				}
				if (found != nullptr)
				{
					madeStyle.reset(style != nullptr ? style->clone() : new Style(""));
					madeStyle->inject(found);
					chosen = madeStyle.get();
				}
				else if (!threw)
				{
					dlog::error(logTag, "Cannot find Style '" + styleName + "'!");
				}
			}
		}
		// A style without values gives nothing but a warning for a class no factory knows: a class named by its
		// element has been found among the factories already.
		const bool emptyStyle = (chosen == nullptr ||
		                         (chosen->getObjectDefaults().empty() && chosen->getAnimatorDefaults().empty() &&
		                          chosen->getObjectClassProperties().empty() && chosen->getAnimatorClassProperties().empty()));
		// Names of elements and classes hold no zero bytes: compared whole, sizes first.
		if (!emptyStyle || factory == nullptr ||
		    static_cast<const std::string&>(created->getClassName()) != static_cast<const std::string&>(className))
		{
			created->applyStyle(chosen);
		}
		pending.release();
		if (kind == Kind::Object)
		{
			Object* object = static_cast<Object*>(created);
			// Set over an object of this name that a notification or a setter above registered meanwhile.
			this->objects.set(std::move(name), object);
			if (this->root == nullptr)
			{
				this->root = object;
			}
		}
		else
		{
			this->animators.insert_or_assign(std::move(name), static_cast<Animator*>(created));
		}
		if (Object* parentObject = (parent != nullptr ? parent->_asObject() : nullptr))
		{
			parentObject->addChild(created);
		}
		size_t index = 0;
		for (const auto& pair : node->properties)
		{
			if (!own.isOwn(index++, pair.first))
			{
				created->setProperty(pair.first, pair.second);
			}
		}
		if (kind == Kind::Object)
		{
			// Room for the children's objects at once instead of growing the list one doubling at a time. Comments and
			// texts are counted too: leaving them out would take a pass of its own over thousands of children.
			const int elements = node->children.size();
			if (elements > 1)
			{
				created->childObjects.reserve(created->childObjects.size() + elements);
				this->objects.reserve(this->objects.size() + elements);
			}
			// With many objects the name table outgrows the caches: the next child's slot is asked for while this
			// one is read (for names written as they are).
			const bool plainNames = (elements > 1 && namePrefix.empty() && nameSuffix.empty());
			for (auto it = node->children.begin(); it != node->children.end(); ++it)
			{
				dorvikxml::Node* child = *it;
				if (plainNames && it + 1 != node->children.end())
				{
					const dorvikxml::Attributes& next = (*(it + 1))->properties;
					auto written = next.find(nameAttribute);
					if (written != next.end())
					{
						this->objects.prefetch(written->second);
					}
				}
				if (!isSkippedChild(child))
				{
					this->_parseObject(child, created, chosen, namePrefix, nameSuffix, mvec2());
				}
			}
		}
		return created;
	}

	BaseObject* Dataset::_parseObjectIncludeNode(dorvikxml::Node* node, BaseObject* parent, Style* style, const dstr& namePrefix,
	                                             const dstr& nameSuffix, const mvec2& offset)
	{
		mvec2 newOffset = offset;
		if (node->hasProperty("position"))
		{
			newOffset += readVector(node->getString("position"));
		}
		else
		{
			newOffset.x += node->getFloat("x", 0.0f);
			newOffset.y += node->getFloat("y", 0.0f);
		}
		dstr path = dorvik::Dir::joinPath(this->filepath, node->getString("path"));
		dstr newPrefix = node->getString("name_prefix", "") + namePrefix;
		dstr newSuffix = nameSuffix + node->getString("name_suffix", "");
		BaseObject* included = this->parseObjectInclude(path, parent, style, newPrefix, newSuffix, newOffset);
		if (included == nullptr)
		{
			return nullptr;
		}
		for (dorvikxml::Node* child : node->children)
		{
			if (isSkippedChild(child) || child->name != "Property")
			{
				continue;
			}
			if (!child->hasProperty("object"))
			{
				dlog::errorf(logTag, "No object specified for property in '%s'!", path.c_str());
				continue;
			}
			dstr targetName = newPrefix + child->getString("object") + newSuffix;
			BaseObject* target = (included->getName() == targetName ? included : included->findDescendantByName(targetName));
			if (target == nullptr)
			{
				dlog::errorf(logTag, "Could not find object '%s' in '%s'!", targetName.c_str(), path.c_str());
				continue;
			}
			if (child->hasProperty("type") && child->getString("type") != target->getClassName())
			{
				dlog::errorf(logTag, "Found object '%s' in '%s', but found type '%s' instead of expected type '%s'!", targetName.c_str(),
				             path.c_str(), target->getClassName().c_str(), child->getString("type").c_str());
				continue;
			}
			if (child->hasProperty("name"))
			{
				dstr written = child->getString("name");
				dstr newName = newPrefix + written + newSuffix;
				if (this->hasObject(newName))
				{
					dlog::errorf(logTag, "Cannot set name '%s' for object '%s' in '%s', object already exists in '%s'!", written.c_str(),
					             targetName.c_str(), path.c_str(), this->name.c_str());
				}
				else
				{
					this->unregisterObjects(target);
					target->setName(newName);
					this->registerObjects(target, false);
				}
			}
			for (const auto& pair : child->properties)
			{
				if (pair.first != "type" && pair.first != "object" && pair.first != "name")
				{
					target->setProperty(pair.first, pair.second);
				}
			}
		}
		return included;
	}

	BaseObject* Dataset::parseObjectIncludeFile(const dstr& filename, BaseObject* parent, Style* style, const dstr& namePrefix,
	                                            const dstr& nameSuffix, const mvec2& offset)
	{
		dstr normalized = dorvik::Dir::normalize(filename);
		dlog::write(logTag, "Parsing object include file: " + normalized);
		dorvikxml::Document document(normalized);
		dorvikxml::Node* root = document.root();
		NestingLevel level(this->nestingDepth, root);
		ChainLink link(this->includeChain, normalized, root);
		BaseObject* result = nullptr;
		for (dorvikxml::Node* child : root->children)
		{
			dstr typeName;
			const dstr* className = nullptr;
			if (child->type == dorvikxml::Node::Type::Comment || kindOf(child, typeName, className) == Kind::None)
			{
				continue;
			}
			if (result != nullptr)
			{
				dlog::errorf(logTag, "Detected multiple roots in '%s'. Ignoring other root objects.", normalized.c_str());
				break;
			}
			result = this->_parseObject(child, parent, style, namePrefix, nameSuffix, offset);
		}
		return result;
	}
} // namespace vessaui
