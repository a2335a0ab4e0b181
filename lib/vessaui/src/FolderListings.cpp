#include "FolderListings.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "dorvik/Dir.h"
#include "dorvik/Resource.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		// Lookups by a view into a path, without making a key of it.
		struct TextHash
		{
			using is_transparent = void;
			size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
		};
		using NameSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

		struct Listings
		{
			std::mutex mutex;
			// Keyed by the text asked with, so that a repeated question costs no path work.
			std::unordered_map<std::string, bool> folders;
			std::unordered_map<std::string, std::shared_ptr<const darray<dstr>>> files;
			// Files no listing answers for.
			std::unordered_map<std::string, bool> knownFiles;
			// The file each texture name asked for stands for, and the extensions those were found with.
			std::unordered_map<std::string, dstr> textureFiles;
			darray<dstr> textureExtensions;
			// A texture's file, localized or not, with the picture found for it; for one localization.
			std::unordered_map<std::string, detail::TexturePlace, TextHash, std::equal_to<>> texturePlaces;
			std::string placesLocalization;
			// Counts the times the texture entries were forgotten: a place found meanwhile is not kept.
			uint64_t textureGeneration = 0;
			// A folder's file names, by its normalised resource path.
			std::unordered_map<std::string, NameSet, TextHash, std::equal_to<>> contents;
		};

		// Byte for byte: asked with every texture.
		bool sameTexts(const darray<dstr>& first, const darray<dstr>& second)
		{
			return std::equal(first.begin(), first.end(), second.begin(), second.end(),
			                  [](const std::string& a, const std::string& b) { return a == b; });
		}

		// The texture entries hold for the extensions they were found with only.
		void keepTextureExtensions(Listings& self, const darray<dstr>& extensions)
		{
			if (!sameTexts(extensions, self.textureExtensions))
			{
				self.textureFiles.clear();
				self.texturePlaces.clear();
				self.textureExtensions = extensions;
				++self.textureGeneration;
			}
		}

		Listings& listings()
		{
			// Never destroyed: datasets may be deleted by static objects after it.
			static Listings* value = new Listings();
			return *value;
		}

		// The answer kept for a key, asked for when first wanted; a key whose asking throws is not kept, so that
		// it is asked again next time.
		template <class Ask> bool rememberedAnswer(std::unordered_map<std::string, bool>& answers, const dstr& key, Ask ask)
		{
			auto [found, added] = answers.try_emplace(key, false);
			if (added)
			{
				try
				{
					found->second = ask();
				}
				catch (...)
				{
					answers.erase(found);
					throw;
				}
			}
			return found->second;
		}

		// Whether a folder's listing holds a name; the folder is listed when first asked for.
		bool listedContains(Listings& self, std::string_view folder, std::string_view name)
		{
			auto found = self.contents.find(folder);
			if (found == self.contents.end())
			{
				NameSet names;
				for (dstr& entry : dorvik::ResourceDir::files(dstr(folder), false))
				{
					names.insert(std::move(entry));
				}
				found = self.contents.emplace(std::string(folder), std::move(names)).first;
			}
			return found->second.contains(name);
		}
	} // namespace

	void clearFolderListings()
	{
		Listings& self = listings();
		std::lock_guard<std::mutex> lock(self.mutex);
		self.folders.clear();
		self.files.clear();
		self.knownFiles.clear();
		self.textureFiles.clear();
		self.texturePlaces.clear();
		++self.textureGeneration;
		self.contents.clear();
	}

	bool detail::folderExists(const dstr& folder)
	{
		Listings& self = listings();
		std::lock_guard<std::mutex> lock(self.mutex);
		return rememberedAnswer(self.folders, folder, [&folder]() { return dorvik::ResourceDir::exists(folder); });
	}

	darray<dstr> detail::folderFiles(const dstr& folder)
	{
		Listings& self = listings();
		std::shared_ptr<const darray<dstr>> result;
		{
			std::lock_guard<std::mutex> lock(self.mutex);
			auto found = self.files.find(folder);
			if (found == self.files.end())
			{
				found = self.files.emplace(folder, std::make_shared<const darray<dstr>>(dorvik::ResourceDir::files(folder, true))).first;
			}
			result = found->second;
		}
		return *result;
	}

	bool detail::findListedPlace(const dstr& file, dstr& normalized, std::string_view& folder, std::string_view& name)
	{
		const dstr* path = &file;
		// A normal path is told once; only what normalising made is asked again.
		bool normal = dorvik::Dir::_isNormal(file);
		if (!normal)
		{
			normalized = dorvik::Dir::normalize(file);
			path = &normalized;
			normal = dorvik::Dir::_isNormal(normalized);
		}
		const std::string_view text(*path);
		if (normal)
		{
			// Split at the last slash: a name alone has the folder "." and does not join back from it.
			const size_t slash = text.rfind('/');
			if (slash == std::string_view::npos)
			{
				return false;
			}
			folder = (slash == 0 ? std::string_view("/") : text.substr(0, slash));
			name = text.substr(slash + 1);
			return true;
		}
		const dstr baseDir = dorvik::Dir::baseDir(*path);
		const dstr baseName = dorvik::Dir::baseName(*path);
		if (baseDir == "" || baseName == "" || dorvik::Dir::joinPath(baseDir, baseName) != *path)
		{
			return false;
		}
		// Joined back, the folder starts the path and the name ends it.
		folder = text.substr(0, baseDir.size());
		name = text.substr(text.size() - baseName.size());
		return true;
	}

	bool detail::fileExists(const dstr& file)
	{
		Listings& self = listings();
		// The listing of the file's folder answers, and is the record of it: most names are asked once, for a
		// texture's file, so a record per name would only be made and never read. A name that no listing can
		// answer (at the resource root, or one that does not join back the same way) is asked directly, once.
		dstr normalized;
		std::string_view folder;
		std::string_view name;
		const bool listed = findListedPlace(file, normalized, folder, name);
		std::lock_guard<std::mutex> lock(self.mutex);
		if (listed)
		{
			return listedContains(self, folder, name);
		}
		return rememberedAnswer(self.knownFiles, file, [&file]() { return dorvik::Resource::exists(file); });
	}

	dstr detail::findTextureFile(const dstr& name)
	{
		Listings& self = listings();
		const darray<dstr>& extensions = vessa::getTextureExtensions();
		{
			std::lock_guard<std::mutex> lock(self.mutex);
			keepTextureExtensions(self, extensions);
			auto found = self.textureFiles.find(name);
			if (found != self.textureFiles.end())
			{
				return found->second;
			}
		}
		// Asked outside the lock: each name it tries takes the lock itself.
		dstr file = (vessa::renderSystem != nullptr ? vessa::renderSystem->findTextureResource(name, &fileExists) : dstr());
		std::lock_guard<std::mutex> lock(self.mutex);
		if (sameTexts(extensions, self.textureExtensions))
		{
			self.textureFiles.emplace(name, file);
		}
		return file;
	}

	bool detail::findTexturePlace(const dstr& file, const dstr& localization, TexturePlace& place, uint64_t& generation)
	{
		Listings& self = listings();
		const darray<dstr>& extensions = vessa::getTextureExtensions();
		std::lock_guard<std::mutex> lock(self.mutex);
		keepTextureExtensions(self, extensions);
		generation = self.textureGeneration;
		if (localization != self.placesLocalization)
		{
			return false;
		}
		auto found = self.texturePlaces.find(std::string_view(file));
		if (found == self.texturePlaces.end())
		{
			return false;
		}
		place.found = found->second.found;
		// Mostly empty: a localized copy is rare.
		if (found->second.localized != "")
		{
			place.localized = found->second.localized;
		}
		return true;
	}

	void detail::keepTexturePlace(const dstr& file, const dstr& localization, const TexturePlace& place, uint64_t generation)
	{
		Listings& self = listings();
		std::lock_guard<std::mutex> lock(self.mutex);
		if (generation != self.textureGeneration)
		{
			return;
		}
		if (localization != self.placesLocalization)
		{
			self.texturePlaces.clear();
			self.placesLocalization = localization;
		}
		self.texturePlaces.emplace(file, place);
	}
} // namespace vessaui
