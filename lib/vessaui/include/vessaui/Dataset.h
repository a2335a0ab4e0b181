#pragma once

#include <exception>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/NameMap.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Thread.h"
#include "dorvik/Vector2.h"
#include "vessa/Key.h"
#include "vessaui/EventReceiver.h"
#include "vessaui/Exception.h"

namespace dorvik
{
	class StreamBase;
}

namespace dorvikxml
{
	class Document;
	class Node;
} // namespace dorvikxml

namespace vessaui
{
	class Animator;
	class BaseImage;
	class BaseObject;
	class Object;
	class Style;
	class Texture;

	// One UI document read from an XML file: it owns the objects, animators, textures, images and
	// styles registered in it and its texts, keeps the keyboard focus and the queue of triggered
	// events. Registered by name in the library while it lives. Main thread only, except the
	// temporary datasets that include workers load.
	class Dataset : public EventReceiver
	{
	public:
		// An image's full name reads the dataset's name without a copy.
		friend class BaseImage;

		// Loads one temporary dataset of a folder include; the full name is kept, the operating
		// system sees the first 15 characters.
		class XmlLoadThread : public dorvik::Thread
		{
		public:
			friend class Dataset;

			// Null while idle.
			Dataset* dataset = nullptr;

			XmlLoadThread();
			~XmlLoadThread() override = default;

			// What the workers and the main thread share: the finished flags and errors, and the
			// condition on which the main thread waits for them.
			struct Board;

		protected:
			Board* board = nullptr;
			// What left the temporary dataset's load, handed to the main thread.
			std::exception_ptr error;
			bool finished = false;

			static void _run(dorvik::Thread* thread);
		};

		// An empty file name makes a dataset without a file; an empty name is the file name's last
		// segment without its extension.
		explicit Dataset(const dstr& filename, const dstr& name = "", bool useNameAsFolder = false);
		~Dataset() override;

		// A dataset cannot be copied: null.
		Dataset* clone() const override { return nullptr; }
		dstr getName() const override { return this->name; }
		// Forwarded to every registered object, then every registered animator, in name order.
		void notifyEvent(const dstr& type, EventArgs* args) override;
		// The textures' idle bookkeeping, then the root's tree.
		virtual void update(float timeDelta);
		// Plain names, or "dataset.name" resolved in the named dataset.
		virtual Object* getObject(const dstr& name);
		virtual Animator* getAnimator(const dstr& name);
		// Plain names only.
		virtual Texture* getTexture(const dstr& name);
		// The whole name first (image names may hold a full stop), then "dataset.name".
		virtual BaseImage* getImage(const dstr& name);
		// The whole name here, then in the owner, then "dataset.name".
		virtual Style* getStyle(const dstr& name);
		// The raw text, or "ERROR: Text '<key>' not found!".
		virtual dstr getTextEntry(const dstr& key);
		virtual bool hasTextEntry(const dstr& key);
		// Plain, qualified and formatted keys ("{%s: %s} title name").
		virtual dstr getText(const dstr& key);

		// Always throws _InvalidObjectTypeCast when the object is missing or of another class.
		template <class T> T* getObject(const dstr& name)
		{
			T* result = dynamic_cast<T*>(this->getObject(name));
			if (result == nullptr)
			{
				this->_throwInvalidObjectTypeCast(name);
			}
			return result;
		}

		bool hasObject(const dstr& name);
		bool hasAnimator(const dstr& name);
		bool hasStyle(const dstr& name) const { return this->styles.hasKey(name); }
		// Raw entries of the keys, in order; missing keys give the missing-entry text, unlogged.
		darray<dstr> getTexts(const darray<dstr>& keys);

		const dstr& getFilename() const { return this->filename; }
		const dstr& getFilepath() const { return this->filepath; }
		void setFilepath(const dstr& value) { this->filepath = value; }
		const darray<dstr>& getTextsPaths() const { return this->textsPaths; }
		void setTextsPaths(const darray<dstr>& value) { this->textsPaths = value; }
		Dataset* getOwner() const { return this->owner; }
		bool hasImage(const dstr& name) const { return this->images.contains(name); }
		Object* getRoot() const { return this->root; }
		void setRoot(Object* value) { this->root = value; }
		Object* getFocusedObject() const { return this->focusedObject; }
		// A copy, walked in name order.
		dorvik::NameMap<Object*> getObjects() const;
		dmap<dstr, Animator*> getAnimators() const { return this->animators; }
		dmap<dstr, Texture*> getTextures() const { return this->textures; }
		dmap<dstr, BaseImage*> getImages() const { return dmap<dstr, BaseImage*>(this->images.begin(), this->images.end()); }
		// Animators, then objects over them: an object wins over an animator of the same name.
		dmap<dstr, BaseObject*> getAllObjects() const;
		dmap<dstr, Style*> getStyles() const { return this->styles; }
		const dmap<dstr, dstr>& getTextsMap() const { return this->texts; }
		bool isLoaded() const;
		bool isAnimated() const;
		bool isWaitingAnimation() const;

		// Texts of the current localization, then the file; "DatasetLoaded" is queued. A failure while
		// reading the file is logged and rethrown; what was registered before it stays.
		void load();
		// Deletes everything held; "DatasetUnloaded" is queued when there was anything.
		void unload();
		// Reads one more dataset file, its relative paths against its own folder.
		void parseGlobalIncludeFile(const dstr& filename);
		// One file, or every file of the folder whose name ends with the last segment less its "*",
		// each read on a worker thread and merged here.
		void parseGlobalInclude(const dstr& path, bool optional = false);
		// The first object of the file, attached below parent; null when there is none.
		BaseObject* parseObjectIncludeFile(const dstr& filename, BaseObject* parent, Style* style, const dstr& namePrefix,
		                                   const dstr& nameSuffix, const mvec2& offset);
		// With a "head*tail" last segment every matching file is read (without prefix, suffix and
		// offset) and the result is null.
		BaseObject* parseObjectInclude(const dstr& path, BaseObject* parent, Style* style, const dstr& namePrefix, const dstr& nameSuffix,
		                               const mvec2& offset);

		// The object and its descendants; a taken name always throws, the entries before it stay.
		void registerObjects(BaseObject* object, bool setRootIfNone = false);
		// Children first; the objects are not deleted and stay attached.
		void unregisterObjects(BaseObject* object);
		// Children first; detached and deleted.
		void destroyObjects(BaseObject* object);
		// A taken name keeps the entry there (_ObjectExistsException under `nameExistence`).
		void registerStyle(Style* style);
		// Hands the style back to the caller.
		void unregisterStyle(Style* style);

		// Under its own name; a taken name is refused (_ObjectExistsException under `nameExistence`).
		void registerTexture(Texture* texture);
		void registerImage(BaseImage* image);
		// Not deleted; a missing name: _ObjectNotExistsException under `nameExistence`.
		void unregisterImage(BaseImage* image);
		// Drops the parsed documents that loading kept, then unloads the managed textures that went
		// undrawn for more than a second.
		void unloadUnusedResources();

		// Null acts as removeFocus.
		void focus(Object* object);
		void removeFocus();
		// The focused object's index while it is enabled, visible and not transparent; else -1.
		int getFocusedObjectIndex() const;
		// A negative index clears the focus; otherwise the first object in name order with the index
		// that can take the focus.
		bool trySetFocusedObjectByIndex(int index, bool strict = false);
		// Indices of 0 or more in the name order of their objects, duplicates kept.
		darray<int> findPossibleFocusIndices(bool strict = false);
		darray<int> findAllFocusIndices();

		// Runs the queued calls first in, first out, including calls queued while it runs.
		void processEvents();
		// Drops every queued call of the handler, deleting their records; the rest keep their order.
		void removeQueuedEvents(Event* event);
		int getQueuedEventCount() const { return this->eventQueue.size(); }

		// Forwarded to the root; false without one.
		bool onMouseDown(const vessa::Key& keyCode);
		bool onMouseUp(const vessa::Key& keyCode);
		bool onMouseCancel(const vessa::Key& keyCode);
		bool onKeyDown(const vessa::Key& keyCode);
		bool onKeyUp(const vessa::Key& keyCode);
		bool onButtonDown(const vessa::Button& buttonCode);
		bool onButtonUp(const vessa::Button& buttonCode);

		// Empties the texts and reads every texts folder again for the current localization.
		void reloadTexts();
		// Every texture from its file in the current localization's folder, or from its own file.
		void reloadTextures();

		void _queueEvent(Event* event, EventArgs* args);
		// Reads the dataset XML of a stream as if it were the named file (the fuzz target's way in).
		void _readStream(dorvik::StreamBase& stream, const dstr& filename);
		// The texts format: key lines, "{" ... "}" blocks; later entries of a key win.
		static void _parseTexts(const dstr& data, dmap<dstr, dstr>& texts);
		// The folder against which a dataset's relative paths are resolved.
		static dstr _makeFilePath(const dstr& filename, const dstr& name, bool useNameAsFolder);
		// Workers of a folder include: the cpu cores less one, at least one; a positive value set
		// here replaces that count (0 restores it).
		static int _getIncludeWorkerCount();
		static void _setIncludeWorkerCount(int value);
		// How deep object elements and includes may nest, together.
		static constexpr int MAX_NESTING_DEPTH = 200;

	protected:
		dstr name;
		dstr filename;
		dstr filepath;
		darray<dstr> textsPaths;
		bool loaded = false;
		Object* focusedObject = nullptr;
		Object* root = nullptr;
		// Many objects are found by name while a file loads: hashed, not a tree.
		dorvik::NameMap<Object*> objects;
		dmap<dstr, Animator*> animators;
		dmap<dstr, Texture*> textures;
		// Found by parts of longer names ("dataset.image") without copying them.
		std::map<dstr, BaseImage*, std::less<>> images;
		dmap<dstr, Style*> styles;
		dmap<dstr, dstr> texts;
		darray<std::pair<Event*, EventArgs*>> eventQueue;
		dmap<dstr, dorvikxml::Document*> xmlDocuments;
		Dataset* owner = nullptr;
		// Object elements and includes being read, one inside the other; bounded so that a file that
		// includes itself or nests without end stops with an error instead of the stack.
		int nestingDepth = 0;
		// The files being read, each inside the one before (a temporary dataset starts with its
		// owner's): a file met again is an include cycle.
		darray<dstr> includeChain;

		// Called with the root element, then with every dataset-level element no reader claims.
		virtual void _parseExternalXmlNode(dorvikxml::Node* node);
		// For an object element no factory can create: a new object or animator, or null.
		virtual BaseObject* _parseExternalXmlObject(dorvikxml::Node* node, const dstr& name, const mrect& rect);
		// Every file of the folder, in listing order.
		virtual void _loadTexts(const dstr& path);

		void _throwInvalidObjectTypeCast(const dstr& name) const;
		// The owner of the queued call learns that one call of it left this queue.
		void _forgetQueuedCall(EventArgs* args);

		// The file in the current localization's folder ("graphics/de/gui") when there is one, else the
		// file itself.
		dstr _makeLocalizedTextureFilename(const dstr& filename) const;
		// The same without a copy: the file itself, or the localized one, kept in the given text.
		const dstr& _localizedTextureFilename(const dstr& filename, dstr& localized) const;
		// The folder of the current localization, or of the default one when that is missing.
		dstr _getTextsPath(const dstr& path) const;
		dorvikxml::Document* _getXmlDocument(const dstr& filename);
		void _clearXmlDocuments();
		void _readFile(const dstr& filename);
		void _parseTexture(dorvikxml::Node* node);
		void _parseCompositeImage(dorvikxml::Node* node);
		void _parseStyle(dorvikxml::Node* node);
		void _parseTextureGroup(dorvikxml::Node* node);
		// One child of a "Texture": a factory image or a legacy tile image.
		void _parseTextureImage(dorvikxml::Node* node, Texture* texture, const dstr& textureName, bool prefixImages);
		BaseObject* _parseRootObject(dorvikxml::Node* node);
		BaseObject* _parseObject(dorvikxml::Node* node, BaseObject* parent, Style* style, const dstr& namePrefix, const dstr& nameSuffix,
		                         const mvec2& offset);
		BaseObject* _parseObjectIncludeNode(dorvikxml::Node* node, BaseObject* parent, Style* style, const dstr& namePrefix,
		                                    const dstr& nameSuffix, const mvec2& offset);
		mrect _readRect(dorvikxml::Node* node) const;
		// Reads the files on worker threads, then merges their temporary datasets in file order.
		void _parseIncludeFiles(const darray<dstr>& files);
		// Moves a loaded temporary dataset's entries here; entries refused here stay with it.
		void _mergeDataset(Dataset* other);
		// Detaches (with the notifications of removeChild) and deletes the objects, in name order.
		static void _deleteObjects(const dorvik::NameMap<Object*>& objects);
		// The text of one entry; false, with the missing-entry text, when it is missing.
		bool _findTextEntry(const dstr& key, dstr* text);
		dstr _getFormattedText(const dstr& key);
		// getImage's search, also for the rest of a "dataset.name" in the named dataset.
		BaseImage* _findImage(std::string_view name);
	};
} // namespace vessaui
