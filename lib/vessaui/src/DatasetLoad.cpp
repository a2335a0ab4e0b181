#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "FolderListings.h"
#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Stream.h"
#include "dorvik/ThreadStore.h"
#include "dorvik/WholeRead.h"
#include "dorvikxml/Document.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	struct Dataset::XmlLoadThread::Board
	{
		std::mutex mutex;
		std::condition_variable changed;
	};

	namespace
	{
		// Main thread only, like the includes that read it.
		int includeWorkerCount = 0;

		// A list of render textures longer than this is not kept.
		constexpr size_t KEPT_RENDER_TEXTURES = 16 * 1024;
		// A texts block grown past this for a large file is not kept.
		constexpr size_t TEXTS_KEPT = 256 * 1024;

		// Blocks a load or an unload fills and empties, kept per thread for the next one: a fresh block of a few KiB
		// has the heap merge every small chunk freed since the last one first, which costs more than its use.
		struct KeptBlocks
		{
			// Texts files are read here, without the C library's buffer.
			dstr texts;
			// The render textures an unload takes out of the render system together.
			darray<vessa::Texture*> renderTextures;
		};

		// None once the thread's blocks are gone: a dataset loaded or unloaded later (by a static's destructor at
		// exit) uses blocks of its own.
		KeptBlocks* keptBlocks() { return dorvik::threadStore<KeptBlocks>(); }

		// Puts a folder back on every way out of an include.
		class FilepathRestorer
		{
		public:
			FilepathRestorer(dstr& filepath, const dstr& value) : filepath(filepath), saved(filepath) { filepath = value; }
			~FilepathRestorer() { this->filepath = this->saved; }
			FilepathRestorer(const FilepathRestorer&) = delete;
			FilepathRestorer& operator=(const FilepathRestorer&) = delete;
			const dstr& getSaved() const { return this->saved; }

		private:
			dstr& filepath;
			dstr saved;
		};

		// Suspends the dataset registry while temporary datasets live; a nested include (a worker's
		// file that includes a folder itself) finds it suspended and leaves it so.
		class RegistrySuspension
		{
		public:
			RegistrySuspension() : wasSuspended(_isDatasetRegistrySuspended())
			{
				if (!this->wasSuspended)
				{
					_setDatasetRegistrySuspended(true);
				}
			}
			~RegistrySuspension()
			{
				if (!this->wasSuspended)
				{
					_setDatasetRegistrySuspended(false);
				}
			}
			RegistrySuspension(const RegistrySuspension&) = delete;
			RegistrySuspension& operator=(const RegistrySuspension&) = delete;

		private:
			bool wasSuspended;
		};

		// Temporary datasets not merged yet; deleted while the registry is still suspended.
		class TemporaryDatasets
		{
		public:
			std::vector<Dataset*> list;

			TemporaryDatasets() = default;
			~TemporaryDatasets()
			{
				for (Dataset* dataset : this->list)
				{
					delete dataset;
				}
			}
			TemporaryDatasets(const TemporaryDatasets&) = delete;
			TemporaryDatasets& operator=(const TemporaryDatasets&) = delete;
		};
	} // namespace

	Dataset::XmlLoadThread::XmlLoadThread() : dorvik::Thread(&XmlLoadThread::_run, "vessaui async dorvikxml") {}

	void Dataset::XmlLoadThread::_run(dorvik::Thread* thread)
	{
		XmlLoadThread* self = static_cast<XmlLoadThread*>(thread);
		std::exception_ptr error;
		try
		{
			self->dataset->load();
		}
		catch (...)
		{
			error = std::current_exception();
		}
		std::lock_guard<std::mutex> lock(self->board->mutex);
		self->error = error;
		self->finished = true;
		self->board->changed.notify_all();
	}

	int Dataset::_getIncludeWorkerCount()
	{
		if (includeWorkerCount > 0)
		{
			return includeWorkerCount;
		}
		return std::max(vessa::getSystemInfo().cpuCores - 1, 1);
	}

	void Dataset::_setIncludeWorkerCount(int value)
	{
		includeWorkerCount = std::max(value, 0);
	}

	void Dataset::load()
	{
		if (this->filename != "")
		{
			for (const dstr& path : this->textsPaths)
			{
				this->_loadTexts(this->_getTextsPath(path));
			}
			try
			{
				this->_readFile(this->filename);
			}
			catch (dorvik::_Exception& e)
			{
				dlog::error(logTag, e.getFullMessage());
				this->_clearXmlDocuments();
				// A plain copy: the message and trace stay, the class becomes the base library's.
				throw dorvik::_Exception(e);
			}
			this->_clearXmlDocuments();
		}
		this->loaded = true;
		this->update(0.0f);
		this->triggerEvent(Event::DatasetLoaded, (void*)nullptr);
	}

	void Dataset::unload()
	{
		if (!this->isLoaded())
		{
			return;
		}
		this->_clearXmlDocuments();
		// Everything goes: no focus events for objects that are being deleted.
		this->focusedObject = nullptr;
		dmap<dstr, Animator*> ownedAnimators = std::move(this->animators);
		this->animators.clear();
		for (auto& pair : ownedAnimators)
		{
			if (pair.second->getParent() != nullptr)
			{
				pair.second->getParent()->removeChild(pair.second);
			}
			delete pair.second;
		}
		dorvik::NameMap<Object*> ownedObjects = std::move(this->objects);
		this->objects.clear();
		Dataset::_deleteObjects(ownedObjects);
		// Images before the textures they are cut from.
		auto ownedImages = std::move(this->images);
		this->images.clear();
		for (auto& pair : ownedImages)
		{
			delete pair.second;
		}
		dmap<dstr, Texture*> ownedTextures = std::move(this->textures);
		this->textures.clear();
		// The render textures leave the render system together, after the textures that held them. The list is
		// taken from the thread's kept one and given back after.
		KeptBlocks* kept = keptBlocks();
		darray<vessa::Texture*> renderTextures;
		if (kept != nullptr)
		{
			renderTextures.swap(kept->renderTextures);
			renderTextures.clear();
		}
		if (vessa::renderSystem != nullptr)
		{
			renderTextures.reserve(ownedTextures.size());
			for (auto& pair : ownedTextures)
			{
				if (pair.second->texture != nullptr)
				{
					renderTextures.add(pair.second->texture);
					pair.second->texture = nullptr;
				}
			}
		}
		for (auto& pair : ownedTextures)
		{
			delete pair.second;
		}
		if (renderTextures.size() > 0)
		{
			vessa::renderSystem->destroyTextures(renderTextures);
		}
		// A nested unload meanwhile may have given back a list of its own.
		kept = keptBlocks();
		if (kept != nullptr && renderTextures.capacity() <= KEPT_RENDER_TEXTURES &&
		    renderTextures.capacity() > kept->renderTextures.capacity())
		{
			renderTextures.clear();
			kept->renderTextures.swap(renderTextures);
		}
		dmap<dstr, Style*> ownedStyles = std::move(this->styles);
		this->styles.clear();
		for (auto& pair : ownedStyles)
		{
			delete pair.second;
		}
		this->texts.clear();
		this->root = nullptr;
		this->loaded = false;
		this->triggerEvent(Event::DatasetUnloaded, (void*)nullptr);
	}

	void Dataset::_deleteObjects(const dorvik::NameMap<Object*>& objects)
	{
		// A parent that goes too loses its children by swapping each with its last entry: its order no longer
		// matters, and a flat tree of N objects is not shifted N times. Places are taken once, up front.
		// Whether a parent goes is asked of every child: by address, not by name, in a table of addresses (on the
		// stack for the usual sizes: a large block asked of the heap here would first have it gather the blocks
		// just freed).
		size_t tableSize = 16;
		int shift = 60;
		while (tableSize < objects.size() * 2)
		{
			tableSize *= 2;
			--shift;
		}
		const Object* few[512] = {};
		std::vector<const Object*> many;
		const Object** going = few;
		if (tableSize > std::size(few))
		{
			many.resize(tableSize, nullptr);
			going = many.data();
		}
		const size_t mask = tableSize - 1;
		auto home = [shift](const Object* object) { return (size_t)(((uintptr_t)object * 0x9E3779B97F4A7C15ull) >> shift); };
		for (auto& pair : objects.unordered())
		{
			size_t place = home(pair.second);
			while (going[place] != nullptr)
			{
				place = (place + 1) & mask;
			}
			going[place] = pair.second;
			darray<Object*>& list = pair.second->childObjects;
			for (int i = 0; i < list.size(); ++i)
			{
				list[i]->placeInParent = i;
			}
		}
		auto goes = [&](const Object* object)
		{
			for (size_t place = home(object); going[place] != nullptr; place = (place + 1) & mask)
			{
				if (going[place] == object)
				{
					return true;
				}
			}
			return false;
		};
		auto unlist = [](Object* parent, Object* child)
		{
			darray<Object*>& list = parent->childObjects;
			int place = child->placeInParent;
			// Searched for when a handler edited the list meanwhile.
			if (place < 0 || place >= list.size() || list[place] != child)
			{
				place = list.indexOf(child);
				if (place < 0)
				{
					return;
				}
			}
			Object* last = list.removeLast();
			if (last != child)
			{
				list[place] = last;
				last->placeInParent = place;
			}
		};
		// In name order, as the notifications and destructors have always seen it. That order jumps about the heap:
		// the objects a few places ahead are asked for early, or each would be a wait on memory for many objects.
		constexpr int AHEAD = 8;
		auto ahead = objects.begin();
		for (int i = 0; i < AHEAD && ahead != objects.end(); ++i)
		{
			++ahead;
		}
		for (auto& pair : objects)
		{
			if (ahead != objects.end())
			{
				const char* next = reinterpret_cast<const char*>(ahead->second);
				for (size_t offset = 0; offset < sizeof(Object); offset += 64)
				{
					__builtin_prefetch(next + offset);
				}
				++ahead;
			}
			Object* object = pair.second;
			Object* parent = object->getParent();
			if (parent != nullptr)
			{
				bool parentGoes = goes(parent);
				parent->_detachChild(object, !parentGoes);
				if (parentGoes)
				{
					unlist(parent, object);
				}
			}
			// Children still attached are deleted in their own turn; none may point back here.
			object->removeChildren(false);
			delete object;
		}
	}

	dstr Dataset::_getTextsPath(const dstr& path) const
	{
		dstr base = (path != "" ? dorvik::Dir::joinPath(this->filepath, path) : this->filepath);
		dstr localized = dorvik::Dir::normalize(dorvik::Dir::joinPath(base, getLocalization()));
		if (detail::folderExists(localized))
		{
			return localized;
		}
		return dorvik::Dir::normalize(dorvik::Dir::joinPath(base, getDefaultLocalization()));
	}

	void Dataset::_loadTexts(const dstr& path)
	{
		dlog::write(logTag, "Loading texts: " + path);
		darray<dstr> files = detail::folderFiles(path);
		KeptBlocks* kept = keptBlocks();
		dstr ownData;
		dstr& data = (kept != nullptr ? kept->texts : ownData);
		for (const dstr& file : files)
		{
			dorvik::UnbufferedResource resource;
			resource.open(file);
			dorvik::readRest(resource, data);
			resource.close();
			if (data.size() > 0)
			{
				Dataset::_parseTexts(data, this->texts);
			}
		}
		// Emptied for the next call; a block grown for a large file is let go.
		data.clear();
		if (data.capacity() > TEXTS_KEPT)
		{
			dstr().swap(data);
		}
	}

	void Dataset::reloadTexts()
	{
		this->texts.clear();
		for (const dstr& path : this->textsPaths)
		{
			this->_loadTexts(this->_getTextsPath(path));
		}
	}

	void Dataset::reloadTextures()
	{
		for (auto& pair : this->textures)
		{
			pair.second->reload(this->_makeLocalizedTextureFilename(pair.second->getOriginalFilename()));
		}
	}

	dorvikxml::Document* Dataset::_getXmlDocument(const dstr& filename)
	{
		dorvikxml::Document* document = this->xmlDocuments.tryGet(filename, nullptr);
		if (document == nullptr)
		{
			document = new dorvikxml::Document(filename);
			this->xmlDocuments[filename] = document;
		}
		return document;
	}

	void Dataset::_clearXmlDocuments()
	{
		for (auto& pair : this->xmlDocuments)
		{
			delete pair.second;
		}
		this->xmlDocuments.clear();
	}

	void Dataset::_readStream(dorvik::StreamBase& stream, const dstr& filename)
	{
		dstr normalized = dorvik::Dir::normalize(filename);
		dorvikxml::Document* document = new dorvikxml::Document(stream);
		delete this->xmlDocuments.tryGet(normalized, nullptr);
		this->xmlDocuments[normalized] = document;
		try
		{
			this->_readFile(normalized);
		}
		catch (...)
		{
			this->_clearXmlDocuments();
			throw;
		}
		this->_clearXmlDocuments();
	}

	void Dataset::parseGlobalIncludeFile(const dstr& filename)
	{
		FilepathRestorer restorer(this->filepath, dorvik::Dir::normalize(dorvik::Dir::baseDir(filename)));
		this->_readFile(filename);
	}

	void Dataset::parseGlobalInclude(const dstr& path, bool optional)
	{
		dstr normalized = dorvik::Dir::normalize(path);
		dstr folder = dorvik::Dir::normalize(dorvik::Dir::baseDir(normalized));
		FilepathRestorer restorer(this->filepath, folder);
		int count = 1;
		if (!normalized.contains('*'))
		{
			this->_readFile(normalized);
		}
		else
		{
			// Listed once per load of the game, as the texts folders are: every screen may include the same folder.
			const bool folderExists = detail::folderExists(folder);
			if (!optional && !folderExists)
			{
				throw dorvik::_Exception(dorvik::format("Failed parsing dataset include dir '%s' (included from '%s'), dir not found.",
				                                        folder.c_str(), restorer.getSaved().c_str()),
				                         __FILE__, __LINE__);
			}
			dstr pattern = dorvik::Dir::baseName(normalized).replace("*", "");
			darray<dstr> files;
			if (folderExists)
			{
				// The pattern holds no slash, so a path ends with it exactly when its name does.
				for (const dstr& file : detail::folderFiles(folder))
				{
					if (file.endsWith(pattern))
					{
						files.add(dorvik::Dir::normalize(file));
					}
				}
			}
			std::sort(files.begin(), files.end());
			count = files.size();
			dlog::writef(logTag, "Parsing include: '%s', %d files found", normalized.c_str(), count);
			this->_parseIncludeFiles(files);
		}
		dlog::writef(logTag, "Parsed dataset include command: '%s', %d files parsed", normalized.c_str(), count);
	}

	void Dataset::_parseIncludeFiles(const darray<dstr>& files)
	{
		RegistrySuspension suspension;
		TemporaryDatasets loadedDatasets;
		loadedDatasets.list.resize(files.size(), nullptr);
		std::exception_ptr firstError;
		// Each file into a dataset of its own that reads this one's styles, held by the list until merged.
		auto temporaryFor = [&](int index)
		{
			Dataset* temporary = new Dataset(files[index], files[index], false);
			temporary->owner = this;
			temporary->nestingDepth = this->nestingDepth;
			temporary->includeChain = this->includeChain;
			loadedDatasets.list[index] = temporary;
			return temporary;
		};
		if (files.size() == 1)
		{
			// One file is read here: a worker would only add its start and join.
			temporaryFor(0)->load();
		}
		else
		{
			XmlLoadThread::Board board;
			// Destroyed before the board: every worker has been joined by then.
			std::vector<std::unique_ptr<XmlLoadThread>> workers;
			std::vector<int> fileIndices;
			int workerCount = Dataset::_getIncludeWorkerCount();
			for (int i = 0; i < workerCount; ++i)
			{
				workers.push_back(std::make_unique<XmlLoadThread>());
				workers.back()->board = &board;
				fileIndices.push_back(-1);
			}
			int next = 0;
			int busy = 0;
			while (true)
			{
				// After a failure no new file is started; the running ones end and are joined.
				for (int i = 0; i < workerCount && next < files.size() && firstError == nullptr; ++i)
				{
					XmlLoadThread* worker = workers[i].get();
					if (worker->dataset != nullptr)
					{
						continue;
					}
					try
					{
						worker->dataset = temporaryFor(next);
						worker->finished = false;
						worker->error = nullptr;
						fileIndices[i] = next;
						++next;
						worker->start();
						++busy;
					}
					catch (...)
					{
						worker->dataset = nullptr;
						firstError = std::current_exception();
					}
				}
				if (busy == 0)
				{
					break;
				}
				std::vector<XmlLoadThread*> done;
				{
					std::unique_lock<std::mutex> lock(board.mutex);
					board.changed.wait(lock,
					                   [&]
					                   {
						                   for (auto& worker : workers)
						                   {
							                   if (worker->finished)
							                   {
								                   return true;
							                   }
						                   }
						                   return false;
					                   });
					for (auto& worker : workers)
					{
						if (worker->finished)
						{
							worker->finished = false;
							done.push_back(worker.get());
						}
					}
				}
				for (XmlLoadThread* worker : done)
				{
					// The join makes the worker's writes to its dataset visible here.
					worker->stop();
					if (worker->error != nullptr && firstError == nullptr)
					{
						firstError = worker->error;
					}
					worker->error = nullptr;
					worker->dataset = nullptr;
					--busy;
				}
			}
		}
		if (firstError != nullptr)
		{
			std::rethrow_exception(firstError);
		}
		// Merged only now: while workers ran they read this dataset's styles through their owner.
		for (Dataset*& temporary : loadedDatasets.list)
		{
			this->_mergeDataset(temporary);
			delete temporary;
			temporary = nullptr;
		}
	}

	void Dataset::_mergeDataset(Dataset* other)
	{
		Object* otherRoot = other->root;
		if (otherRoot != nullptr)
		{
			darray<BaseObject*> entries;
			entries.add(otherRoot);
			entries.add(otherRoot->getDescendants());
			// What registered here is held here, on failure too; the rest goes with the other dataset.
			auto release = [&]
			{
				for (BaseObject* entry : entries)
				{
					if (entry->getDataset() == this)
					{
						if (other->objects.tryGet(entry->getName(), nullptr) == entry)
						{
							other->objects.removeKey(entry->getName());
						}
						else if (other->animators.tryGet(entry->getName(), nullptr) == entry)
						{
							other->animators.removeKey(entry->getName());
						}
					}
				}
				other->root = nullptr;
			};
			try
			{
				this->registerObjects(otherRoot, false);
			}
			catch (...)
			{
				release();
				throw;
			}
			release();
		}
		// Keyed here by their own names; an entry refused here stays with the other dataset, which
		// deletes it.
		auto otherImages = other->images;
		for (auto& pair : otherImages)
		{
			this->registerImage(pair.second);
			if (pair.second->dataset == this)
			{
				other->images.erase(pair.first);
			}
		}
		dmap<dstr, Texture*> otherTextures = other->textures;
		for (auto& pair : otherTextures)
		{
			this->registerTexture(pair.second);
			if (pair.second->dataset == this)
			{
				other->textures.removeKey(pair.first);
			}
		}
		dmap<dstr, Style*> otherStyles = other->styles;
		for (auto& pair : otherStyles)
		{
			this->registerStyle(pair.second);
			if (pair.second->dataset == this)
			{
				other->styles.removeKey(pair.first);
			}
		}
	}

	BaseObject* Dataset::parseObjectInclude(const dstr& path, BaseObject* parent, Style* style, const dstr& namePrefix,
	                                        const dstr& nameSuffix, const mvec2& offset)
	{
		if (!path.contains('*'))
		{
			return this->parseObjectIncludeFile(path, parent, style, namePrefix, nameSuffix, offset);
		}
		dstr folder = dorvik::Dir::baseDir(path);
		dstr pattern = dorvik::Dir::baseName(path);
		dstr head;
		dstr tail;
		pattern.splitOnce("*", head, tail);
		darray<dstr> names = dorvik::ResourceDir::files(folder, false);
		std::sort(names.begin(), names.end());
		for (const dstr& name : names)
		{
			if (name.startsWith(head) && name.endsWith(tail))
			{
				this->parseObjectIncludeFile(dorvik::Dir::joinPath(folder, name), parent, style, "", "", mvec2());
			}
		}
		return nullptr;
	}
} // namespace vessaui
