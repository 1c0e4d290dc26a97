<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AddCanvasConnectionCommand</name>
    <message>
        <source>Connect cards</source>
        <translation>Conectar tarjetas</translation>
    </message>
</context>
<context>
    <name>AddCategoryCommand</name>
    <message>
        <source>Add category</source>
        <translation>Añadir categoría</translation>
    </message>
</context>
<context>
    <name>AddFieldCommand</name>
    <message>
        <source>Add field</source>
        <translation>Añadir campo</translation>
    </message>
</context>
<context>
    <name>AddMediaAnnotationCommand</name>
    <message>
        <source>Add annotation</source>
        <translation>Añadir anotación</translation>
    </message>
</context>
<context>
    <name>AddObjectCommand</name>
    <message>
        <source>Add object</source>
        <translation>Añadir objeto</translation>
    </message>
</context>
<context>
    <name>AiModule</name>
    <message>
        <source>&amp;Assistant</source>
        <translation>&amp;Asistente</translation>
    </message>
    <message>
        <source>AI Chat</source>
        <translation>Chat de IA</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>=== %1 ===
</source>
        <translation>=== %1 ===
</translation>
    </message>
    <message>
        <source>[error] %1</source>
        <translation>[error] %1</translation>
    </message>
    <message>
        <source>Summarizing</source>
        <translation>Resumiendo</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Continuing</source>
        <translation>Continuando</translation>
    </message>
    <message>
        <source>Continuation</source>
        <translation>Continuación</translation>
    </message>
    <message>
        <source>Brainstorm</source>
        <translation>Lluvia de ideas</translation>
    </message>
    <message>
        <source>Brainstorm ideas about:</source>
        <translation>Lluvia de ideas sobre:</translation>
    </message>
    <message>
        <source>Brainstorming</source>
        <translation>Generando ideas</translation>
    </message>
    <message>
        <source>Ideas</source>
        <translation>Ideas</translation>
    </message>
    <message>
        <source>Rewrite</source>
        <translation>Reescribir</translation>
    </message>
    <message>
        <source>Select the text to rewrite first.</source>
        <translation>Selecciona primero el texto que quieres reescribir.</translation>
    </message>
    <message>
        <source>How should it be rewritten?</source>
        <translation>¿Cómo debe reescribirse?</translation>
    </message>
    <message>
        <source>Rewriting</source>
        <translation>Reescribiendo</translation>
    </message>
    <message>
        <source>Apply AI Command</source>
        <translation>Aplicar orden de IA</translation>
    </message>
    <message>
        <source>Select the text to apply the command to first.</source>
        <translation>Selecciona primero el texto al que aplicar la orden.</translation>
    </message>
    <message>
        <source>Command:</source>
        <translation>Orden:</translation>
    </message>
    <message>
        <source>this document</source>
        <translation>este documento</translation>
    </message>
    <message>
        <source>Checking consistency</source>
        <translation>Comprobando la coherencia</translation>
    </message>
    <message>
        <source>Consistency Check</source>
        <translation>Comprobación de coherencia</translation>
    </message>
    <message>
        <source>Check Voice Consistency</source>
        <translation>Comprobar la coherencia de la voz</translation>
    </message>
    <message>
        <source>Add more prose elsewhere in the manuscript to compare the voice against.</source>
        <translation>Añade más prosa en otras partes del manuscrito para comparar la voz.</translation>
    </message>
    <message>
        <source>Checking voice</source>
        <translation>Comprobando la voz</translation>
    </message>
    <message>
        <source>Voice Consistency</source>
        <translation>Coherencia de la voz</translation>
    </message>
    <message>
        <source>Rewrite this to fix the following writing problem, keeping the meaning and the voice of the surrounding prose, and reply with the rewritten text only: %1</source>
        <translation>Reescribe esto para corregir el siguiente problema de escritura, conservando el sentido y la voz de la prosa que lo rodea, y responde solo con el texto reescrito: %1</translation>
    </message>
    <message>
        <source>Suggesting a fix</source>
        <translation>Sugiriendo una corrección</translation>
    </message>
    <message>
        <source>Timeline Fix</source>
        <translation>Corrección de la línea temporal</translation>
    </message>
    <message>
        <source>Run Command Chain</source>
        <translation>Ejecutar cadena de órdenes</translation>
    </message>
    <message>
        <source>There is no text to run the chain on.</source>
        <translation>No hay texto sobre el que ejecutar la cadena.</translation>
    </message>
    <message>
        <source>Check the commands to run, in order (use Move Up/Down to reorder):</source>
        <translation>Marca las órdenes que quieres ejecutar, en orden (usa Subir/Bajar para reordenarlas):</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Órdenes</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>&amp;Subir</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>&amp;Bajar</translation>
    </message>
    <message>
        <source>Running a chain of %1 commands…</source>
        <translation>Ejecutando una cadena de %1 órdenes…</translation>
    </message>
    <message>
        <source>Command Chain Result</source>
        <translation>Resultado de la cadena de órdenes</translation>
    </message>
    <message>
        <source>Command Chain</source>
        <translation>Cadena de órdenes</translation>
    </message>
    <message>
        <source>Batch AI Command</source>
        <translation>Orden de IA por lotes</translation>
    </message>
    <message>
        <source>There are no documents with text to run a command on.</source>
        <translation>No hay documentos con texto sobre los que ejecutar una orden.</translation>
    </message>
    <message>
        <source>Command to run on each selected document:</source>
        <translation>Orden que se ejecutará en cada documento seleccionado:</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Orden</translation>
    </message>
    <message>
        <source>Documents:</source>
        <translation>Documentos:</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Running &apos;%1&apos; over %2 documents…</source>
        <translation>Ejecutando «%1» sobre %2 documentos…</translation>
    </message>
    <message>
        <source>Batch Results — %1</source>
        <translation>Resultados del lote — %1</translation>
    </message>
    <message>
        <source>Convert a &amp;Folder with AI…</source>
        <translation>Convertir una &amp;carpeta con IA…</translation>
    </message>
    <message>
        <source>Convert an entire folder of files into this project with your AI provider — entities, timeline, sheets, media, and more</source>
        <translation>Convertir una carpeta entera de archivos en este proyecto con tu proveedor de IA: entidades, línea temporal, hojas, multimedia y más</translation>
    </message>
    <message>
        <source>AI &amp;Settings…</source>
        <translation>&amp;Preferencias de IA…</translation>
    </message>
    <message>
        <source>Configure your AI provider — endpoint, API key, and model</source>
        <translation>Configurar tu proveedor de IA: servicio, clave de API y modelo</translation>
    </message>
    <message>
        <source>Manage &amp;Personas…</source>
        <translation>Gestionar perso&amp;nalidades…</translation>
    </message>
    <message>
        <source>Add, edit, or remove AI personas</source>
        <translation>Añadir, editar o quitar personalidades de IA</translation>
    </message>
    <message>
        <source>Manage AI &amp;Commands…</source>
        <translation>Gestionar ó&amp;rdenes de IA…</translation>
    </message>
    <message>
        <source>Add, edit, or remove reusable AI commands — named instructions you can apply to a selection, batch across documents, or chain</source>
        <translation>Añadir, editar o quitar órdenes de IA reutilizables: instrucciones con nombre que puedes aplicar a una selección, ejecutar por lotes en varios documentos o encadenar</translation>
    </message>
    <message>
        <source>&amp;Build World Index</source>
        <translation>&amp;Crear índice del mundo</translation>
    </message>
    <message>
        <source>Embed your Codex entities for semantic search (needs an embeddings endpoint in AI Settings)</source>
        <translation>Procesar las entidades del códice para la búsqueda semántica (necesita un servicio de embeddings en Preferencias de IA)</translation>
    </message>
    <message>
        <source>As&amp;k Your World…</source>
        <translation>Pre&amp;gunta a tu mundo…</translation>
    </message>
    <message>
        <source>Ask a question answered from the most relevant Codex entities (semantic retrieval)</source>
        <translation>Hacer una pregunta que se responde a partir de las entidades más relevantes del códice (recuperación semántica)</translation>
    </message>
    <message>
        <source>&amp;Find Similar Entities…</source>
        <translation>&amp;Buscar entidades similares…</translation>
    </message>
    <message>
        <source>Find the Codex entities most semantically similar to the selected one (needs a built World Index)</source>
        <translation>Buscar las entidades del códice semánticamente más parecidas a la seleccionada (necesita un índice del mundo creado)</translation>
    </message>
    <message>
        <source>Se&amp;mantic Search…</source>
        <translation>Búsqueda &amp;semántica…</translation>
    </message>
    <message>
        <source>Search your Codex by meaning or mood — type a phrase and find the most semantically related entities (needs a built World Index)</source>
        <translation>Buscar en el códice por significado o ambiente: escribe una frase y encuentra las entidades semánticamente más relacionadas (necesita un índice del mundo creado)</translation>
    </message>
    <message>
        <source>Generate Co&amp;dex from Manuscript…</source>
        <translation>Generar có&amp;dice a partir del manuscrito…</translation>
    </message>
    <message>
        <source>Let AI read your manuscript and propose the worldbuilding entities it mentions but your Codex is missing — review the suggestions and add the ones you want</source>
        <translation>Dejar que la IA lea tu manuscrito y proponga las entidades que menciona y que faltan en tu códice; revisa las sugerencias y añade las que quieras</translation>
    </message>
    <message>
        <source>Ask an A&amp;gent…</source>
        <translation>Preguntar a un &amp;agente…</translation>
    </message>
    <message>
        <source>Let an AI agent look things up in your Codex (via tools) to answer a question</source>
        <translation>Dejar que un agente de IA consulte tu códice (mediante herramientas) para responder a una pregunta</translation>
    </message>
    <message>
        <source>Generate &amp;Image…</source>
        <translation>Generar &amp;imagen…</translation>
    </message>
    <message>
        <source>Generate an image from a description and insert it (needs an image endpoint in AI Settings)</source>
        <translation>Generar una imagen a partir de una descripción e insertarla (necesita un servicio de imágenes en Preferencias de IA)</translation>
    </message>
    <message>
        <source>Generate Speec&amp;h…</source>
        <translation>Generar &amp;voz…</translation>
    </message>
    <message>
        <source>Read the selected text (or whole document) aloud with AI and save the audio (needs a speech endpoint in AI Settings)</source>
        <translation>Leer en voz alta con IA el texto seleccionado (o el documento entero) y guardar el audio (necesita un servicio de voz en Preferencias de IA)</translation>
    </message>
    <message>
        <source>&amp;Apply AI Command…</source>
        <translation>Aplicar &amp;orden de IA…</translation>
    </message>
    <message>
        <source>Apply one of your saved AI commands to the selected text, replacing it with the result</source>
        <translation>Aplicar al texto seleccionado una de tus órdenes de IA guardadas, sustituyéndolo por el resultado</translation>
    </message>
    <message>
        <source>Ba&amp;tch AI Command…</source>
        <translation>Orden de IA por &amp;lotes…</translation>
    </message>
    <message>
        <source>Run one AI command over several documents at once and review the per-document results</source>
        <translation>Ejecutar una orden de IA sobre varios documentos a la vez y revisar los resultados de cada documento</translation>
    </message>
    <message>
        <source>Run Command Chai&amp;n…</source>
        <translation>E&amp;jecutar cadena de órdenes…</translation>
    </message>
    <message>
        <source>Run several AI commands in sequence over the selection, each command&apos;s output feeding the next</source>
        <translation>Ejecutar varias órdenes de IA seguidas sobre la selección; la salida de cada una alimenta a la siguiente</translation>
    </message>
    <message>
        <source>Token &amp;Usage…</source>
        <translation>&amp;Uso de tokens…</translation>
    </message>
    <message>
        <source>Show the AI tokens spent this session against your budget, and reset the counter</source>
        <translation>Mostrar los tokens de IA gastados en esta sesión frente a tu presupuesto, y poner a cero el contador</translation>
    </message>
</context>
<context>
    <name>AiRequestRunner</name>
    <message>
        <source>AI Not Configured</source>
        <translation>IA sin configurar</translation>
    </message>
    <message>
        <source>No AI provider is configured yet. Open AI Settings now?</source>
        <translation>Todavía no hay ningún proveedor de IA configurado. ¿Abrir ahora las preferencias de IA?</translation>
    </message>
    <message>
        <source>Embeddings Not Configured</source>
        <translation>Embeddings sin configurar</translation>
    </message>
    <message>
        <source>No embeddings endpoint is configured. Open AI Settings now?</source>
        <translation>No hay ningún servicio de embeddings configurado. ¿Abrir ahora las preferencias de IA?</translation>
    </message>
    <message>
        <source>AI Token Budget Reached</source>
        <translation>Presupuesto de tokens de IA alcanzado</translation>
    </message>
    <message>
        <source>This session has used %1 AI tokens, passing your budget of %2. Raise or clear the budget in AI ▸ Settings, or reset the counter from AI ▸ Token Usage.</source>
        <translation>Esta sesión ha usado %1 tokens de IA y ha superado tu presupuesto de %2. Sube o elimina el presupuesto en IA ▸ Preferencias, o pon a cero el contador desde IA ▸ Uso de tokens.</translation>
    </message>
    <message>
        <source>Budget: %1 tokens.</source>
        <translation>Presupuesto: %1 tokens.</translation>
    </message>
    <message>
        <source>Budget: none (unlimited).</source>
        <translation>Presupuesto: ninguno (ilimitado).</translation>
    </message>
    <message>
        <source>AI Token Usage</source>
        <translation>Uso de tokens de IA</translation>
    </message>
    <message>
        <source>This session&apos;s AI token usage:

Prompt: %1
Completion: %2
Total: %3

%4

Reset the counter?</source>
        <translation>Uso de tokens de IA de esta sesión:

Petición: %1
Respuesta: %2
Total: %3

%4

¿Poner a cero el contador?</translation>
    </message>
    <message>
        <source>%1 with AI…</source>
        <translation>%1 con IA…</translation>
    </message>
    <message>
        <source>AI Error</source>
        <translation>Error de IA</translation>
    </message>
    <message>
        <source>Cancel AI</source>
        <translation>Cancelar IA</translation>
    </message>
    <message>
        <source>Stop the AI requests that are running</source>
        <translation>Detener las peticiones de IA en curso</translation>
    </message>
    <message>
        <source>AI request cancelled.</source>
        <translation>Petición de IA cancelada.</translation>
    </message>
</context>
<context>
    <name>AiTransfer</name>
    <message>
        <source>The service&apos;s reply is larger than %1 and was not read.</source>
        <translation>La respuesta del servicio supera %1 y no se ha leído.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>La petición se ha cancelado.</translation>
    </message>
    <message>
        <source>The service answered with a redirect to another address; redirects are not followed.</source>
        <translation>El servicio ha respondido con una redirección a otra dirección; las redirecciones no se siguen.</translation>
    </message>
    <message>
        <source>The request timed out after %1 s.</source>
        <translation>La petición ha superado el tiempo de espera tras %1 s.</translation>
    </message>
    <message>
        <source>The request timed out after %1 s without a word from the service.</source>
        <translation>La petición ha superado el tiempo de espera tras %1 s sin ninguna respuesta del servicio.</translation>
    </message>
    <message>
        <source>The service asks to be called again in %1 s, later than the request may take (%2 s).</source>
        <translation>El servicio pide que se le vuelve a llamar dentro de %1 s, más de lo que puede durar la petición (%2 s).</translation>
    </message>
</context>
<context>
    <name>AnalyticsModule</name>
    <message>
        <source>Statistics</source>
        <translation>Estadísticas</translation>
    </message>
    <message>
        <source>Pacing</source>
        <translation>Ritmo</translation>
    </message>
    <message>
        <source>POV Balance</source>
        <translation>Equilibrio de PDV</translation>
    </message>
    <message>
        <source>Tension</source>
        <translation>Tensión</translation>
    </message>
    <message>
        <source>Pro&amp;gress</source>
        <translation>Pro&amp;greso</translation>
    </message>
</context>
<context>
    <name>AnalyticsText</name>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
</context>
<context>
    <name>ApiKeyStorage</name>
    <message>
        <source>The API key is kept in the system&apos;s secret store.</source>
        <translation>La clave de API se guarda en el almacén de secretos del sistema.</translation>
    </message>
    <message>
        <source>No secret store is available, so the API key is kept for this session only and must be entered again after a restart. (%1)</source>
        <translation>No hay ningún almacén de secretos disponible, así que la clave de API solo se conserva durante esta sesión y habrá que introducirla de nuevo tras reiniciar. (%1)</translation>
    </message>
    <message>
        <source>No secret store is available, so an API key entered here is kept for this session only. (%1)</source>
        <translation>No hay ningún almacén de secretos disponible, así que la clave de API que se introduzca aquí solo se conserva durante esta sesión. (%1)</translation>
    </message>
    <message>
        <source>No API key is set; requests are sent without one.</source>
        <translation>No hay ninguna clave de API; las peticiónes se envían sin ella.</translation>
    </message>
</context>
<context>
    <name>AppendLexiconEntriesCommand</name>
    <message>
        <source>Add lexicon entries</source>
        <translation>Añadir entradas al léxico</translation>
    </message>
</context>
<context>
    <name>ApplyFiles</name>
    <message>
        <source>&apos;%1&apos; is larger than %2 MiB; it was not imported.</source>
        <translation>«%1» supera %2 MiB; no se ha importado.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be read; the document import was skipped.</source>
        <translation>No se ha podido leer «%1»; se ha omitido la importación del documento.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be read; the screenplay was skipped.</source>
        <translation>No se ha podido leer «%1»; se ha omitido el guion.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has no readable text; it was not imported as a note.</source>
        <translation>«%1» no contiene texto legible; no se ha importado como nota.</translation>
    </message>
    <message>
        <source>The project has no folder yet, so media/asset imports were skipped.</source>
        <translation>El proyecto aún no tiene carpeta, así que se han omitido las importaciones de medios y recursos.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be imported: %2</source>
        <translation>No se ha podido importar «%1»: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be read; the spreadsheet import was skipped.</source>
        <translation>No se ha podido leer «%1»; se ha omitido la importación de la hoja de cálculo.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; holds more rows or columns than a spreadsheet can; the rest was left out.</source>
        <translation>«%1» tiene más filas o columnas de las que admite una hoja de cálculo; el resto se ha omitido.</translation>
    </message>
</context>
<context>
    <name>ApplyWorld</name>
    <message>
        <source>Event &apos;%1&apos;: date &apos;%2&apos; was not understood, so the event was skipped.</source>
        <translation>Evento «%1»: no se ha entendido la fecha «%2», así que se ha omitido el evento.</translation>
    </message>
    <message>
        <source>Era &apos;%1&apos;: its dates were not understood, so it was skipped.</source>
        <translation>Era «%1»: no se han entendido sus fechas, así que se ha omitido.</translation>
    </message>
    <message>
        <source>The notes mention a calendar (&apos;%1&apos;); it was NOT applied automatically -- review Edit Calendar if the world uses one.</source>
        <translation>Las notas mencionan un calendario («%1»); NO se ha aplicado automáticamente: revisa Editar calendario si el mundo usa uno.</translation>
    </message>
    <message>
        <source>Task &apos;%1&apos;: due date &apos;%2&apos; was not understood and was left unset.</source>
        <translation>Tarea «%1»: no se ha entendido la fecha de vencimiento «%2» y se ha dejado sin fijar.</translation>
    </message>
</context>
<context>
    <name>ArchiveFile</name>
    <message>
        <source>Not a valid Inkwarden project file: %1</source>
        <translation>No es un archivo de proyecto de Inkwarden válido: %1</translation>
    </message>
    <message>
        <source>Could not open the project file: %1</source>
        <translation>No se ha podido abrir el archivo del proyecto: %1</translation>
    </message>
</context>
<context>
    <name>Assets</name>
    <message>
        <source>No project directory to import into</source>
        <translation>No hay ninguna carpeta de proyecto en la que importar</translation>
    </message>
    <message>
        <source>Source file does not exist: %1</source>
        <translation>El archivo de origen no existe: %1</translation>
    </message>
    <message>
        <source>Cannot create assets folder in: %1</source>
        <translation>No se puede crear la carpeta de recursos en: %1</translation>
    </message>
    <message>
        <source>Cannot copy file into assets: %1</source>
        <translation>No se puede copiar el archivo en los recursos: %1</translation>
    </message>
</context>
<context>
    <name>AssistantCommands</name>
    <message>
        <source>Configure an AI provider and open a project before using AI Chat.</source>
        <translation>Configura un proveedor de IA y abre un proyecto antes de usar el chat de IA.</translation>
    </message>
    <message>
        <source>The assistant is still applying a previous request. Try again when it finishes.</source>
        <translation>El asistente todavía está aplicando una petición anterior. Inténtalo de nuevo cuando termine.</translation>
    </message>
    <message>
        <source>Assistant: %1</source>
        <translation>Asistente: %1</translation>
    </message>
    <message>
        <source>The assistant is working…</source>
        <translation>El asistente está trabajando…</translation>
    </message>
    <message>
        <source>The assistant is reading your project…</source>
        <translation>El asistente está leyendo tu proyecto…</translation>
    </message>
    <message>
        <source>The project was closed while the assistant was working, so the request was abandoned.</source>
        <translation>El proyecto se cerró mientras el asistente trabajaba, así que la petición se ha abandonado.</translation>
    </message>
    <message>
        <source>I ran out of steps before finishing. Anything already changed is in place and can be undone in one step; ask again for the rest.</source>
        <translation>Me he quedado sin pasos antes de terminar. Lo que ya he cambiado está aplicado y se puede deshacer en un solo paso; vuelve a pedirme el resto.</translation>
    </message>
    <message>
        <source>Assistant changes applied — one Undo reverts them.</source>
        <translation>Cambios del asistente aplicados: un solo Deshacer los revierte.</translation>
    </message>
    <message>
        <source>Ask an Agent</source>
        <translation>Preguntar a un agente</translation>
    </message>
    <message>
        <source>Open a project before asking the agent about it.</source>
        <translation>Abre un proyecto antes de preguntar al agente sobre él.</translation>
    </message>
    <message>
        <source>Ask the AI agent a question about your project:</source>
        <translation>Haz una pregunta al agente de IA sobre tu proyecto:</translation>
    </message>
    <message>
        <source>The agent is working…</source>
        <translation>El agente está trabajando…</translation>
    </message>
    <message>
        <source>Agent</source>
        <translation>Agente</translation>
    </message>
    <message>
        <source>I ran out of tool steps before reaching an answer. Please narrow the question.</source>
        <translation>Me he quedado sin pasos de herramientas antes de llegar a una respuesta. Acota la pregunta, por favor.</translation>
    </message>
    <message>
        <source>

— Tools used —
</source>
        <translation>

— Herramientas usadas —
</translation>
    </message>
    <message>
        <source>Agent Answer</source>
        <translation>Respuesta del agente</translation>
    </message>
    <message>
        <source>&lt;path to your project (.inkwarden or .inkwell file, or folder)&gt;</source>
        <translation>&lt;ruta de tu proyecto (archivo .inkwarden o .inkwell, o carpeta)&gt;</translation>
    </message>
    <message>
        <source>Connect Claude Desktop</source>
        <translation>Conectar Claude Desktop</translation>
    </message>
    <message>
        <source>Use the Claude subscription you already pay for with this project — no API key needed. In Claude Desktop, open Settings ▸ Developer ▸ Edit Config and merge this into claude_desktop_config.json, then restart Claude Desktop:</source>
        <translation>Usa con este proyecto la suscripción de Claude que ya pagas, sin necesidad de clave de API. En Claude Desktop, abre Settings ▸ Developer ▸ Edit Config, combina esto en claude_desktop_config.json y reinicia Claude Desktop:</translation>
    </message>
    <message>
        <source>Configuration snippet</source>
        <translation>Fragmento de configuración</translation>
    </message>
    <message>
        <source>Claude can then read and change this project directly; every change it makes is saved immediately. If the project is open in Inkwarden at the same time, the status bar offers to merge Claude&apos;s changes — that is the intended workflow.</source>
        <translation>Así Claude podrá leer y cambiar este proyecto directamente; cada cambio que haga se guarda al momento. Si el proyecto está abierto en Inkwarden a la vez, la barra de estado ofrece combinar los cambios de Claude: esa es la forma de trabajo prevista.</translation>
    </message>
    <message>
        <source>&amp;Copy Snippet</source>
        <translation>&amp;Copiar fragmento</translation>
    </message>
    <message>
        <source>Copied!</source>
        <translation>¡Copiado!</translation>
    </message>
</context>
<context>
    <name>AudienceChange</name>
    <message>
        <source>Set who can see this</source>
        <translation>Definir quién puede ver esto</translation>
    </message>
</context>
<context>
    <name>AudienceOperations</name>
    <message>
        <source>An audience needs a name.</source>
        <translation>Un público necesita un nombre.</translation>
    </message>
    <message>
        <source>The audience “%1” is listed twice.</source>
        <translation>El público «%1» aparece dos veces.</translation>
    </message>
    <message>
        <source>There is no audience “%1”.</source>
        <translation>No existe el público «%1».</translation>
    </message>
    <message>
        <source>Edit Audiences</source>
        <translation>Editar públicos</translation>
    </message>
    <message>
        <source>Show Content to Everyone</source>
        <translation>Mostrar el contenido a todos</translation>
    </message>
    <message>
        <source>Show Content to “%1”</source>
        <translation>Mostrar el contenido a «%1»</translation>
    </message>
</context>
<context>
    <name>BackgroundRuns</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>Could not read a project file: %1</source>
        <translation>No se ha podido leer un archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>Could not create the backups folder: %1</source>
        <translation>No se ha podido crear la carpeta de copias de seguridad: %1</translation>
    </message>
</context>
<context>
    <name>BeatTemplates</name>
    <message>
        <source>Three-Act Structure</source>
        <translation>Estructura en tres actos</translation>
    </message>
    <message>
        <source>The classic setup / confrontation / resolution shape.</source>
        <translation>La forma clásica de planteamiento / confrontación / resolución.</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Planteamiento</translation>
    </message>
    <message>
        <source>Establish the ordinary world, protagonist, and stakes.</source>
        <translation>Presenta el mundo ordinario, al protagonista y lo que está en juego.</translation>
    </message>
    <message>
        <source>Inciting Incident</source>
        <translation>Incidente incitador</translation>
    </message>
    <message>
        <source>The event that disrupts the status quo.</source>
        <translation>El suceso que rompe el statu quo.</translation>
    </message>
    <message>
        <source>First Plot Point</source>
        <translation>Primer punto de giro</translation>
    </message>
    <message>
        <source>The protagonist commits; the end of Act I.</source>
        <translation>El protagonista se compromete; el final del primer acto.</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Punto medio</translation>
    </message>
    <message>
        <source>A major turn that raises the stakes.</source>
        <translation>Un gran giro que eleva lo que está en juego.</translation>
    </message>
    <message>
        <source>Second Plot Point</source>
        <translation>Segundo punto de giro</translation>
    </message>
    <message>
        <source>The low point that launches Act III.</source>
        <translation>El punto más bajo que da paso al tercer acto.</translation>
    </message>
    <message>
        <source>Climax</source>
        <translation>Clímax</translation>
    </message>
    <message>
        <source>The final confrontation.</source>
        <translation>La confrontación final.</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>The new normal; loose ends tied.</source>
        <translation>La nueva normalidad; los cabos sueltos, atados.</translation>
    </message>
    <message>
        <source>The Hero&apos;s Journey</source>
        <translation>El viaje del héroe</translation>
    </message>
    <message>
        <source>The twelve-stage monomyth of departure, initiation and return.</source>
        <translation>El monomito de doce etapas: partida, iniciación y regreso.</translation>
    </message>
    <message>
        <source>Ordinary World</source>
        <translation>Mundo ordinario</translation>
    </message>
    <message>
        <source>The hero&apos;s normal life before the adventure.</source>
        <translation>La vida normal del héroe antes de la aventura.</translation>
    </message>
    <message>
        <source>Call to Adventure</source>
        <translation>La llamada a la aventura</translation>
    </message>
    <message>
        <source>A problem or challenge is presented.</source>
        <translation>Surge un problema o un desafío.</translation>
    </message>
    <message>
        <source>Refusal of the Call</source>
        <translation>El rechazo de la llamada</translation>
    </message>
    <message>
        <source>The hero hesitates or resists.</source>
        <translation>El héroe duda o se resiste.</translation>
    </message>
    <message>
        <source>Meeting the Mentor</source>
        <translation>El encuentro con el mentor</translation>
    </message>
    <message>
        <source>Guidance and tools for the journey.</source>
        <translation>Consejo y herramientas para el viaje.</translation>
    </message>
    <message>
        <source>Crossing the Threshold</source>
        <translation>El cruce del umbral</translation>
    </message>
    <message>
        <source>The hero commits and enters the special world.</source>
        <translation>El héroe se compromete y entra en el mundo especial.</translation>
    </message>
    <message>
        <source>Tests, Allies, Enemies</source>
        <translation>Pruebas, aliados, enemigos</translation>
    </message>
    <message>
        <source>Learning the rules of the new world.</source>
        <translation>Aprender las reglas del nuevo mundo.</translation>
    </message>
    <message>
        <source>Approach to the Inmost Cave</source>
        <translation>La aproximación a la caverna más profunda</translation>
    </message>
    <message>
        <source>Preparing for the central ordeal.</source>
        <translation>La preparación para la odisea central.</translation>
    </message>
    <message>
        <source>The Ordeal</source>
        <translation>La odisea</translation>
    </message>
    <message>
        <source>The hero&apos;s greatest fear; a life-or-death crisis.</source>
        <translation>El mayor temor del héroe; una crisis de vida o muerte.</translation>
    </message>
    <message>
        <source>Reward</source>
        <translation>La recompensa</translation>
    </message>
    <message>
        <source>The hero survives and seizes the prize.</source>
        <translation>El héroe sobrevive y se hace con el premio.</translation>
    </message>
    <message>
        <source>The Road Back</source>
        <translation>El camino de vuelta</translation>
    </message>
    <message>
        <source>Driven to complete the journey home.</source>
        <translation>Impulsado a completar el viaje de regreso.</translation>
    </message>
    <message>
        <source>Resurrection</source>
        <translation>La resurrección</translation>
    </message>
    <message>
        <source>The final test; the hero is purified.</source>
        <translation>La prueba final; el héroe queda purificado.</translation>
    </message>
    <message>
        <source>Return with the Elixir</source>
        <translation>El regreso con el elixir</translation>
    </message>
    <message>
        <source>Home, transformed, with a boon for the world.</source>
        <translation>En casa, transformado, con un don para el mundo.</translation>
    </message>
    <message>
        <source>Save the Cat!</source>
        <translation>¡Salva al gato!</translation>
    </message>
    <message>
        <source>A fifteen-beat sheet that times each turn of a story from its opening to its final image.</source>
        <translation>Una hoja de quince momentos que sitúa cada giro de la historia desde su apertura hasta su imagen final.</translation>
    </message>
    <message>
        <source>Opening Image</source>
        <translation>Imagen de apertura</translation>
    </message>
    <message>
        <source>A snapshot of the hero&apos;s world before.</source>
        <translation>Una instantánea del mundo del héroe antes del cambio.</translation>
    </message>
    <message>
        <source>Theme Stated</source>
        <translation>Enunciado del tema</translation>
    </message>
    <message>
        <source>The story&apos;s thematic premise, spoken.</source>
        <translation>La premisa temática de la historia, dicha en voz alta.</translation>
    </message>
    <message>
        <source>Set-Up</source>
        <translation>Presentación</translation>
    </message>
    <message>
        <source>The hero, their flaw, and what&apos;s missing.</source>
        <translation>El héroe, su defecto y lo que le falta.</translation>
    </message>
    <message>
        <source>Catalyst</source>
        <translation>Catalizador</translation>
    </message>
    <message>
        <source>The life-changing event.</source>
        <translation>El suceso que cambia una vida.</translation>
    </message>
    <message>
        <source>Debate</source>
        <translation>Debate</translation>
    </message>
    <message>
        <source>The hero doubts the journey ahead.</source>
        <translation>El héroe duda del viaje que le espera.</translation>
    </message>
    <message>
        <source>Break into Two</source>
        <translation>Paso al segundo acto</translation>
    </message>
    <message>
        <source>The hero chooses to act; the adventure begins.</source>
        <translation>El héroe decide actuar; comienza la aventura.</translation>
    </message>
    <message>
        <source>B Story</source>
        <translation>Trama B</translation>
    </message>
    <message>
        <source>The secondary (often love/theme) storyline starts.</source>
        <translation>Empieza la trama secundaria (a menudo la amorosa o la del tema).</translation>
    </message>
    <message>
        <source>Fun and Games</source>
        <translation>Diversión y juegos</translation>
    </message>
    <message>
        <source>The promise of the premise; set pieces.</source>
        <translation>La promesa de la premisa; las grandes escenas.</translation>
    </message>
    <message>
        <source>A false victory or false defeat; stakes raised.</source>
        <translation>Una falsa victoria o una falsa derrota; sube lo que está en juego.</translation>
    </message>
    <message>
        <source>Bad Guys Close In</source>
        <translation>Los malos acechan</translation>
    </message>
    <message>
        <source>Pressure mounts, internal and external.</source>
        <translation>La presión crece, por dentro y por fuera.</translation>
    </message>
    <message>
        <source>All Is Lost</source>
        <translation>Todo está perdido</translation>
    </message>
    <message>
        <source>The lowest point; a whiff of death.</source>
        <translation>El punto más bajo; un aroma a muerte.</translation>
    </message>
    <message>
        <source>Dark Night of the Soul</source>
        <translation>La noche oscura del alma</translation>
    </message>
    <message>
        <source>The hero&apos;s despair before the answer.</source>
        <translation>La desesperación del héroe antes de la respuesta.</translation>
    </message>
    <message>
        <source>Break into Three</source>
        <translation>Paso al tercer acto</translation>
    </message>
    <message>
        <source>The solution is found; theme and plot converge.</source>
        <translation>Se encuentra la solución; tema y trama convergen.</translation>
    </message>
    <message>
        <source>Finale</source>
        <translation>Final</translation>
    </message>
    <message>
        <source>The hero proves change and wins.</source>
        <translation>El héroe demuestra que ha cambiado y vence.</translation>
    </message>
    <message>
        <source>Final Image</source>
        <translation>Imagen final</translation>
    </message>
    <message>
        <source>The mirror of the opening; how far they&apos;ve come.</source>
        <translation>El reflejo de la apertura; lo lejos que han llegado.</translation>
    </message>
    <message>
        <source>The Snowflake Method</source>
        <translation>El método del copo de nieve</translation>
    </message>
    <message>
        <source>Ten escalating steps that grow a one-sentence summary into a first draft.</source>
        <translation>Diez pasos crecientes que convierten un resumen de una frase en un primer borrador.</translation>
    </message>
    <message>
        <source>One-Sentence Summary</source>
        <translation>Resumen en una frase</translation>
    </message>
    <message>
        <source>A single sentence that sells the whole novel.</source>
        <translation>Una sola frase que vende toda la novela.</translation>
    </message>
    <message>
        <source>One-Paragraph Summary</source>
        <translation>Resumen en un párrafo</translation>
    </message>
    <message>
        <source>Five sentences: setup, three disasters, ending.</source>
        <translation>Cinco frases: planteamiento, tres desastres y desenlace.</translation>
    </message>
    <message>
        <source>Character Summaries</source>
        <translation>Resúmenes de personajes</translation>
    </message>
    <message>
        <source>A page per major character: goal, motivation, conflict.</source>
        <translation>Una página por personaje principal: objetivo, motivación y conflicto.</translation>
    </message>
    <message>
        <source>One-Page Plot Summary</source>
        <translation>Resumen de la trama en una página</translation>
    </message>
    <message>
        <source>Expand each paragraph sentence into its own paragraph.</source>
        <translation>Desarrolla cada frase del párrafo en un párrafo propio.</translation>
    </message>
    <message>
        <source>Character Charts</source>
        <translation>Fichas de personajes</translation>
    </message>
    <message>
        <source>Detailed backstory and worldview for each character.</source>
        <translation>Historia previa y visión del mundo detalladas de cada personaje.</translation>
    </message>
    <message>
        <source>Four-Page Synopsis</source>
        <translation>Sinopsis de cuatro páginas</translation>
    </message>
    <message>
        <source>Expand each plot paragraph into a full page.</source>
        <translation>Desarrolla cada párrafo de la trama en una página entera.</translation>
    </message>
    <message>
        <source>Character Bibles</source>
        <translation>Biblias de personajes</translation>
    </message>
    <message>
        <source>Everything about each character.</source>
        <translation>Todo sobre cada personaje.</translation>
    </message>
    <message>
        <source>Scene List</source>
        <translation>Lista de escenas</translation>
    </message>
    <message>
        <source>A list of every scene: POV and what happens.</source>
        <translation>Una lista de todas las escenas: punto de vista y lo que ocurre.</translation>
    </message>
    <message>
        <source>Scene Briefs</source>
        <translation>Fichas de escena</translation>
    </message>
    <message>
        <source>A paragraph per scene before writing.</source>
        <translation>Un párrafo por escena antes de escribir.</translation>
    </message>
    <message>
        <source>First Draft</source>
        <translation>Primer borrador</translation>
    </message>
    <message>
        <source>Write the manuscript from the scene briefs.</source>
        <translation>Escribe el manuscrito a partir de las fichas de escena.</translation>
    </message>
</context>
<context>
    <name>BibTeXImport</name>
    <message>
        <source>A value of the BibTeX text grows past %1 characters (a string macro that repeats itself); nothing was imported.</source>
        <translation>Un valor del texto BibTeX supera los %1 caracteres (una macro de cadena que se repite a sí misma); no se ha importado nada.</translation>
    </message>
</context>
<context>
    <name>Bundle</name>
    <message>
        <source>Could not write the project file (it may be locked by another program -- the desktop app, a sync client, or antivirus): %1</source>
        <translation>No se ha podido escribir el archivo del proyecto (puede que otro programa lo tenga bloqueado: la aplicación de escritorio, un cliente de sincronización o un antivirus): %1</translation>
    </message>
    <message>
        <source>Another program changed the project file while it was being saved; its version was kept: %1</source>
        <translation>Otro programa ha cambiado el archivo del proyecto mientras se guardaba; se ha conservado su versión: %1</translation>
    </message>
    <message>
        <source>Could not read a project file: %1</source>
        <translation>No se ha podido leer un archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>The project folder does not exist: %1</source>
        <translation>La carpeta del proyecto no existe: %1</translation>
    </message>
    <message>
        <source>The folder is not an Inkwarden project (no project.json): %1</source>
        <translation>La carpeta no es un proyecto de Inkwarden (no tiene project.json): %1</translation>
    </message>
    <message>
        <source>Could not create the folder for: %1</source>
        <translation>No se ha podido crear la carpeta para: %1</translation>
    </message>
    <message>
        <source>Could not open the project file: %1</source>
        <translation>No se ha podido abrir el archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>Not a valid Inkwarden project file: %1</source>
        <translation>No es un archivo de proyecto de Inkwarden válido: %1</translation>
    </message>
    <message>
        <source>The extraction folder is not empty: %1</source>
        <translation>La carpeta de extracción no está vacía: %1</translation>
    </message>
    <message>
        <source>Could not create the folder: %1</source>
        <translation>No se ha podido crear la carpeta: %1</translation>
    </message>
    <message>
        <source>Could not write a project file: %1</source>
        <translation>No se ha podido escribir un archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>The changes cannot be added to the end of the project file: %1</source>
        <translation>Los cambios no se pueden añadir al final del archivo del proyecto: %1</translation>
    </message>
</context>
<context>
    <name>CalendarOperations</name>
    <message>
        <source>Every month needs a name.</source>
        <translation>Cada mes necesita un nombre.</translation>
    </message>
    <message>
        <source>Every month needs a length of at least one day.</source>
        <translation>Cada mes necesita una duración de al menos un día.</translation>
    </message>
    <message>
        <source>Every month needs a name of its own.</source>
        <translation>Cada mes necesita un nombre propio.</translation>
    </message>
    <message>
        <source>A calendar needs at least one month.</source>
        <translation>Un calendario necesita al menos un mes.</translation>
    </message>
    <message>
        <source>A calendar needs at least one weekday.</source>
        <translation>Un calendario necesita al menos un día de la semana.</translation>
    </message>
    <message>
        <source>Every weekday needs a name.</source>
        <translation>Cada día de la semana necesita un nombre.</translation>
    </message>
    <message>
        <source>Every era needs a name.</source>
        <translation>Cada era necesita un nombre.</translation>
    </message>
    <message>
        <source>Every era needs a name of its own.</source>
        <translation>Cada era necesita un nombre propio.</translation>
    </message>
    <message>
        <source>Edit Calendar</source>
        <translation>Editar calendario</translation>
    </message>
    <message>
        <source>The reckoning “%1” needs a calendar with at least one month.</source>
        <translation>El cómputo «%1» necesita un calendario con al menos un mes.</translation>
    </message>
    <message>
        <source>Edit Reckonings</source>
        <translation>Editar cómputos</translation>
    </message>
</context>
<context>
    <name>CalendarTools</name>
    <message>
        <source>Each month needs a non-empty &quot;name&quot; and &quot;days&quot; of at least 1.</source>
        <translation>Cada mes necesita un &quot;name&quot; no vacío y unos &quot;days&quot; de al menos 1.</translation>
    </message>
    <message>
        <source>&quot;months&quot; must list at least one month -- a calendar with no months cannot express dates.</source>
        <translation>&quot;months&quot; debe contener al menos un mes: un calendario sin meses no puede expresar fechas.</translation>
    </message>
    <message>
        <source>Every weekday name must be non-empty.</source>
        <translation>Ningún nombre de día de la semana puede estar vacío.</translation>
    </message>
    <message>
        <source>&quot;weekdays&quot; must list at least one weekday name.</source>
        <translation>&quot;weekdays&quot; debe contener al menos un nombre de día de la semana.</translation>
    </message>
    <message>
        <source>Each era needs a non-empty &quot;name&quot;.</source>
        <translation>Cada era necesita un &quot;name&quot; no vacío.</translation>
    </message>
    <message>
        <source>Each era needs an integer &quot;start_year&quot; (the absolute year it begins; year 1 is the epoch).</source>
        <translation>Cada era necesita un &quot;start_year&quot; entero (el año absoluto en que empieza; el año 1 es la época).</translation>
    </message>
    <message>
        <source>MCP: update calendar</source>
        <translation>MCP: actualizar el calendario</translation>
    </message>
</context>
<context>
    <name>CancellableProvider</name>
    <message>
        <source>The request was cancelled.</source>
        <translation>La petición se ha cancelado.</translation>
    </message>
</context>
<context>
    <name>CanvasModule</name>
    <message>
        <source>Canvas</source>
        <translation>Lienzo</translation>
    </message>
    <message>
        <source>&amp;Research</source>
        <translation>&amp;Investigación</translation>
    </message>
</context>
<context>
    <name>CanvasOperations</name>
    <message>
        <source>The canvas no longer exists.</source>
        <translation>El lienzo ya no existe.</translation>
    </message>
    <message>
        <source>A canvas needs a title.</source>
        <translation>Un lienzo necesita un título.</translation>
    </message>
    <message>
        <source>That card is no longer on the canvas.</source>
        <translation>Esa tarjeta ya no está en el lienzo.</translation>
    </message>
    <message>
        <source>Add Canvas “%1”</source>
        <translation>Añadir lienzo «%1»</translation>
    </message>
    <message>
        <source>Rename Canvas “%1”</source>
        <translation>Cambiar el nombre del lienzo «%1»</translation>
    </message>
    <message>
        <source>There is no such item in the project to pin.</source>
        <translation>No hay ningún elemento así en el proyecto que fijar.</translation>
    </message>
    <message>
        <source>“%1” is already on the canvas.</source>
        <translation>«%1» ya está en el lienzo.</translation>
    </message>
    <message>
        <source>Add Card “%1” to “%2”</source>
        <translation>Añadir la tarjeta «%1» a «%2»</translation>
    </message>
    <message>
        <source>A card needs a title.</source>
        <translation>Una tarjeta necesita un título.</translation>
    </message>
    <message>
        <source>Move Card “%1” on “%2”</source>
        <translation>Mover la tarjeta «%1» en «%2»</translation>
    </message>
    <message numerus="yes">
        <source>Move %n Cards on “%1”</source>
        <translation>
            <numerusform>Mover %n tarjeta en «%1»</numerusform>
            <numerusform>Mover %n tarjetas en «%1»</numerusform>
        </translation>
    </message>
    <message>
        <source>A card cannot be joined to itself.</source>
        <translation>Una tarjeta no puede unirse consigo misma.</translation>
    </message>
    <message>
        <source>These cards are already joined.</source>
        <translation>Estas tarjetas ya están unidas.</translation>
    </message>
    <message>
        <source>Connect “%1” and “%2” on “%3”</source>
        <translation>Conectar «%1» y «%2» en «%3»</translation>
    </message>
    <message>
        <source>Select a card or a line to remove.</source>
        <translation>Selecciona una tarjeta o una línea para quitarla.</translation>
    </message>
    <message>
        <source>That line is no longer on the canvas.</source>
        <translation>Esa línea ya no está en el lienzo.</translation>
    </message>
    <message numerus="yes">
        <source>Remove %n Items from “%1”</source>
        <translation>
            <numerusform>Quitar %n elemento de «%1»</numerusform>
            <numerusform>Quitar %n elementos de «%1»</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove Card “%1” from “%2”</source>
        <translation>Quitar la tarjeta «%1» de «%2»</translation>
    </message>
    <message>
        <source>Remove Line from “%1”</source>
        <translation>Quitar la línea de «%1»</translation>
    </message>
</context>
<context>
    <name>CategoryFormat</name>
    <message>
        <source>Malformed category file: %1</source>
        <translation>Archivo de categoría mal formado: %1</translation>
    </message>
    <message>
        <source>Malformed field in category: %1</source>
        <translation>Campo mal formado en la categoría: %1</translation>
    </message>
</context>
<context>
    <name>CategoryMaintenance</name>
    <message>
        <source>Delete category &apos;%1&apos;</source>
        <translation>Eliminar la categoría «%1»</translation>
    </message>
    <message>
        <source>Promote property</source>
        <translation>Subir la propiedad</translation>
    </message>
    <message>
        <source>Demote property</source>
        <translation>Bajar la propiedad</translation>
    </message>
</context>
<context>
    <name>CategoryOperations</name>
    <message>
        <source>There is no such category in this project.</source>
        <translation>No existe esa categoría en este proyecto.</translation>
    </message>
    <message>
        <source>There is no such entity in this project.</source>
        <translation>No existe esa entidad en este proyecto.</translation>
    </message>
    <message>
        <source>A category needs a name that is not blank.</source>
        <translation>Una categoría necesita un nombre que no esté en blanco.</translation>
    </message>
    <message>
        <source>New Category “%1”</source>
        <translation>Nueva categoría «%1»</translation>
    </message>
    <message>
        <source>Another category is already called “%1”, and two categories of one name can&apos;t be told apart.</source>
        <translation>Ya hay otra categoría llamada «%1», y dos categorías con el mismo nombre no se pueden distinguir.</translation>
    </message>
    <message>
        <source>Rename Category “%1”</source>
        <translation>Cambiar el nombre de la categoría «%1»</translation>
    </message>
    <message>
        <source>Delete Category “%1”</source>
        <translation>Eliminar la categoría «%1»</translation>
    </message>
    <message>
        <source>“%1” is already somewhere beneath “%2”, so hanging “%2” from it would make a loop.</source>
        <translation>«%1» ya está en algún lugar por debajo de «%2», así que colgar «%2» de ella crearía un bucle.</translation>
    </message>
    <message>
        <source>“%1” can&apos;t go under “%2”: that would put a category inside its own subcategories.</source>
        <translation>«%1» no puede ir bajo «%2»: eso metería una categoría dentro de sus propias subcategorías.</translation>
    </message>
    <message>
        <source>Move Category “%1”</source>
        <translation>Mover la categoría «%1»</translation>
    </message>
    <message>
        <source>Reorder Codex</source>
        <translation>Reordenar el códice</translation>
    </message>
    <message>
        <source>Sort “%1” A–Z</source>
        <translation>Ordenar «%1» de la A a la Z</translation>
    </message>
    <message>
        <source>Sort Codex A–Z</source>
        <translation>Ordenar el códice de la A a la Z</translation>
    </message>
</context>
<context>
    <name>CellAddress</name>
    <message>
        <source>&apos;%1&apos; is not an A1-style cell address (e.g. &quot;B7&quot;).</source>
        <translation>«%1» no es una dirección de celda de estilo A1 (p. ej. &quot;B7&quot;).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is outside the sheet&apos;s %2-row x %3-column grid.</source>
        <translation>«%1» está fuera de la cuadrícula de %2 filas x %3 columnas de la hoja.</translation>
    </message>
</context>
<context>
    <name>ChartModule</name>
    <message>
        <source>Charts</source>
        <translation>Gráficos</translation>
    </message>
    <message>
        <source>&amp;Data</source>
        <translation>&amp;Datos</translation>
    </message>
</context>
<context>
    <name>ChartOperations</name>
    <message>
        <source>A chart needs a title.</source>
        <translation>Un gráfico necesita un título.</translation>
    </message>
    <message>
        <source>Every value of a chart must be a finite number.</source>
        <translation>Todos los valores de un gráfico deben ser números finitos.</translation>
    </message>
    <message>
        <source>The project already holds an object of that id.</source>
        <translation>El proyecto ya contiene un objeto con ese id.</translation>
    </message>
    <message>
        <source>New Chart “%1”</source>
        <translation>Nuevo gráfico «%1»</translation>
    </message>
    <message>
        <source>The chart no longer exists.</source>
        <translation>El gráfico ya no existe.</translation>
    </message>
    <message>
        <source>Edit Chart “%1”</source>
        <translation>Editar el gráfico «%1»</translation>
    </message>
</context>
<context>
    <name>ChatCompletions</name>
    <message>
        <source>Malformed response from the model.</source>
        <translation>Respuesta mal formada del modelo.</translation>
    </message>
    <message>
        <source>The model returned an error.</source>
        <translation>El modelo ha devuelto un error.</translation>
    </message>
    <message>
        <source>The model returned no choices.</source>
        <translation>El modelo no ha devuelto ninguna opción.</translation>
    </message>
</context>
<context>
    <name>CodexBridge</name>
    <message>
        <source>Update entity</source>
        <translation>Actualizar la entidad</translation>
    </message>
    <message>
        <source>Save rows to entities</source>
        <translation>Guardar las filas en entidades</translation>
    </message>
</context>
<context>
    <name>CodexDrafting</name>
    <message>
        <source>Generate Codex from Manuscript</source>
        <translation>Generar el códice a partir del manuscrito</translation>
    </message>
    <message>
        <source>There is no manuscript text to read yet.</source>
        <translation>Todavía no hay texto de manuscrito que leer.</translation>
    </message>
    <message>
        <source>Reading the manuscript</source>
        <translation>Leyendo el manuscrito</translation>
    </message>
    <message>
        <source>The AI did not propose any new entities.</source>
        <translation>La IA no ha propuesto ninguna entidad nueva.</translation>
    </message>
    <message>
        <source>New Entities from the Manuscript</source>
        <translation>Entidades nuevas a partir del manuscrito</translation>
    </message>
    <message>
        <source>Select the entities to add to your Codex:</source>
        <translation>Selecciona las entidades que quieres añadir al códice:</translation>
    </message>
    <message>
        <source>Create Selected</source>
        <translation>Crear las seleccionadas</translation>
    </message>
    <message>
        <source>%1  —  %2</source>
        <translation>%1  —  %2</translation>
    </message>
    <message>
        <source>%1  —  %2
%3</source>
        <translation>%1  —  %2
%3</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Added %1 entities to the Codex.</source>
        <translation>Se han añadido %1 entidades al códice.</translation>
    </message>
    <message>
        <source>Draft Details with AI</source>
        <translation>Redactar detalles con IA</translation>
    </message>
    <message>
        <source>Select a codex entity first.</source>
        <translation>Selecciona primero una entidad del códice.</translation>
    </message>
    <message>
        <source>“%1” is excluded from AI. Untick “Exclude from AI” on it to use AI features with it.</source>
        <translation>«%1» está excluida de la IA. Desmarca «Excluir de la IA» en ella para usar las funciones de IA.</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>Entidad</translation>
    </message>
    <message>
        <source>Drafting details</source>
        <translation>Redactando detalles</translation>
    </message>
    <message>
        <source>The AI did not return any details to add.</source>
        <translation>La IA no ha devuelto ningún detalle que añadir.</translation>
    </message>
    <message>
        <source>Drafted Details for “%1”</source>
        <translation>Detalles redactados para «%1»</translation>
    </message>
    <message>
        <source>Select the details to apply:</source>
        <translation>Selecciona los detalles que quieres aplicar:</translation>
    </message>
    <message>
        <source>Apply Selected</source>
        <translation>Aplicar los seleccionados</translation>
    </message>
    <message>
        <source>%1:  %2</source>
        <translation>%1:  %2</translation>
    </message>
    <message>
        <source>Applied %1 drafted fields to “%2”.</source>
        <translation>Se han aplicado %1 campos redactados a «%2».</translation>
    </message>
</context>
<context>
    <name>CodexModule</name>
    <message>
        <source>W&amp;orld</source>
        <translation>&amp;Mundo</translation>
    </message>
    <message>
        <source>&amp;Planning</source>
        <translation>&amp;Planificación</translation>
    </message>
    <message>
        <source>Pinned</source>
        <translation>Fijados</translation>
    </message>
    <message>
        <source>Relationships</source>
        <translation>Relaciones</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Desfijar</translation>
    </message>
    <message>
        <source>New Category…</source>
        <translation>Categoría nueva…</translation>
    </message>
    <message>
        <source>Tidy Up Properties…</source>
        <translation>Ordenar las propiedades…</translation>
    </message>
    <message>
        <source>Sort Top Level A–Z</source>
        <translation>Ordenar el nivel superior de la A a la Z</translation>
    </message>
    <message>
        <source>Sort Children A–Z</source>
        <translation>Ordenar los hijos de la A a la Z</translation>
    </message>
    <message>
        <source>New Subcategory of %1…</source>
        <translation>Subcategoría nueva de %1…</translation>
    </message>
    <message>
        <source>New Subcategory…</source>
        <translation>Subcategoría nueva…</translation>
    </message>
    <message>
        <source>New Entity…</source>
        <translation>Entidad nueva…</translation>
    </message>
    <message>
        <source>New Entity from Template…</source>
        <translation>Entidad nueva a partir de plantilla…</translation>
    </message>
    <message>
        <source>New Property…</source>
        <translation>Propiedad nueva…</translation>
    </message>
    <message>
        <source>Nest Under Entity…</source>
        <translation>Anidar bajo una entidad…</translation>
    </message>
    <message>
        <source>Move to Top Level</source>
        <translation>Mover al nivel superior</translation>
    </message>
    <message>
        <source>Rename Category…</source>
        <translation>Cambiar nombre de la categoría…</translation>
    </message>
    <message>
        <source>Delete Category</source>
        <translation>Eliminar categoría</translation>
    </message>
    <message>
        <source>Move to Category…</source>
        <translation>Mover a la categoría…</translation>
    </message>
    <message>
        <source>Rename Entity…</source>
        <translation>Cambiar nombre de la entidad…</translation>
    </message>
    <message>
        <source>Duplicate Entity</source>
        <translation>Duplicar entidad</translation>
    </message>
    <message>
        <source>New Task for Entity…</source>
        <translation>Tarea nueva para la entidad…</translation>
    </message>
    <message>
        <source>Toggle Pin</source>
        <translation>Fijar/desfijar</translation>
    </message>
    <message>
        <source>Save as Template…</source>
        <translation>Guardar como plantilla…</translation>
    </message>
    <message>
        <source>Tags…</source>
        <translation>Etiquetas…</translation>
    </message>
    <message>
        <source>Visibility…</source>
        <translation>Visibilidad…</translation>
    </message>
    <message>
        <source>State Over Time…</source>
        <translation>Estado a lo largo del tiempo…</translation>
    </message>
    <message>
        <source>Show in Relationship Graph</source>
        <translation>Mostrar en el gráfico de relaciones</translation>
    </message>
    <message>
        <source>Find Similar…</source>
        <translation>Buscar similares…</translation>
    </message>
    <message>
        <source>Draft Details with AI…</source>
        <translation>Redactar detalles con IA…</translation>
    </message>
    <message>
        <source>Merge Into…</source>
        <translation>Combinar con…</translation>
    </message>
    <message>
        <source>Split…</source>
        <translation>Dividir…</translation>
    </message>
    <message>
        <source>Delete Entity</source>
        <translation>Eliminar entidad</translation>
    </message>
    <message>
        <source>New Category</source>
        <translation>Categoría nueva</translation>
    </message>
    <message>
        <source>Category name:</source>
        <translation>Nombre de la categoría:</translation>
    </message>
    <message>
        <source>New Subcategory</source>
        <translation>Subcategoría nueva</translation>
    </message>
    <message>
        <source>Subcategory name:</source>
        <translation>Nombre de la subcategoría:</translation>
    </message>
    <message>
        <source>Rename Category</source>
        <translation>Cambiar nombre de la categoría</translation>
    </message>
    <message>
        <source>this category</source>
        <translation>esta categoría</translation>
    </message>
    <message>
        <source>Delete “%1”? Its entities move up to the parent. Edit › Undo will restore it.</source>
        <translation>¿Eliminar «%1»? Sus entidades suben a la categoría superior. Edición › Deshacer lo restaurará.</translation>
    </message>
    <message>
        <source>Nest Under Entity</source>
        <translation>Anidar bajo una entidad</translation>
    </message>
    <message>
        <source>There are no entities to nest this category under yet.</source>
        <translation>Todavía no hay entidades bajo las que anidar esta categoría.</translation>
    </message>
    <message>
        <source>“%1” belongs to which of these? (the entities in %2)</source>
        <translation>¿A cuál de estas pertenece «%1»? (las entidades de %2)</translation>
    </message>
    <message>
        <source>“%1” belongs to which entity?</source>
        <translation>¿A qué entidad pertenece «%1»?</translation>
    </message>
    <message>
        <source>“%1” now belongs to “%2”. It starts with NO inherited properties — nothing crosses from an entity unless the category asks for it. Use Properties… to say what it takes.</source>
        <translation>«%1» pertenece ahora a «%2». Empieza SIN propiedades heredadas: nada pasa desde una entidad a menos que la categoría lo pida. Usa Propiedades… para indicar qué recibe.</translation>
    </message>
    <message>
        <source>New Entity</source>
        <translation>Entidad nueva</translation>
    </message>
    <message>
        <source>Entity name:</source>
        <translation>Nombre de la entidad:</translation>
    </message>
    <message>
        <source>Create Entity</source>
        <translation>Crear entidad</translation>
    </message>
    <message>
        <source>Create a category first.</source>
        <translation>Crea primero una categoría.</translation>
    </message>
    <message>
        <source>Category for &quot;%1&quot;:</source>
        <translation>Categoría para «%1»:</translation>
    </message>
    <message>
        <source>New Entity from Template</source>
        <translation>Entidad nueva a partir de plantilla</translation>
    </message>
    <message>
        <source>There are no entity templates yet. Select an entity and choose &quot;Save Entity as Template…&quot; to create one.</source>
        <translation>Todavía no hay plantillas de entidad. Selecciona una entidad y elige «Guardar entidad como plantilla…» para crear una.</translation>
    </message>
    <message>
        <source>Template:</source>
        <translation>Plantilla:</translation>
    </message>
    <message>
        <source>Rename Entity</source>
        <translation>Cambiar nombre de la entidad</translation>
    </message>
    <message>
        <source>this entity</source>
        <translation>esta entidad</translation>
    </message>
    <message>
        <source>Delete “%1”? Edit › Undo will restore it.</source>
        <translation>¿Eliminar «%1»? Edición › Deshacer lo restaurará.</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Tarea nueva</translation>
    </message>
    <message>
        <source>Task title:</source>
        <translation>Título de la tarea:</translation>
    </message>
    <message>
        <source>— no category —</source>
        <translation>— sin categoría —</translation>
    </message>
    <message>
        <source>Move to Category</source>
        <translation>Mover a la categoría</translation>
    </message>
    <message>
        <source>File “%1” under:</source>
        <translation>Archivar «%1» en:</translation>
    </message>
    <message>
        <source>Save as Template</source>
        <translation>Guardar como plantilla</translation>
    </message>
    <message>
        <source>Template name:</source>
        <translation>Nombre de la plantilla:</translation>
    </message>
    <message>
        <source>Saved entity template &quot;%1&quot;.</source>
        <translation>Se ha guardado la plantilla de entidad «%1».</translation>
    </message>
    <message>
        <source>Merge Entity</source>
        <translation>Combinar entidad</translation>
    </message>
    <message>
        <source>Only an entity in this project can be merged; a library entity is read-only here.</source>
        <translation>Solo se puede combinar una entidad de este proyecto; una entidad de biblioteca aquí es de solo lectura.</translation>
    </message>
    <message>
        <source>Split Entity</source>
        <translation>Dividir entidad</translation>
    </message>
    <message>
        <source>Only an entity in this project can be split; a library entity is read-only here.</source>
        <translation>Solo se puede dividir una entidad de este proyecto; una entidad de biblioteca aquí es de solo lectura.</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source>This item is in a read-only library; its tags can&apos;t be changed here.</source>
        <translation>Este elemento está en una biblioteca de solo lectura; sus etiquetas no se pueden cambiar aquí.</translation>
    </message>
    <message>
        <source>New Property</source>
        <translation>Propiedad nueva</translation>
    </message>
    <message>
        <source>above</source>
        <translation>superior</translation>
    </message>
    <message>
        <source>“%1” is a fixed property of the category “%2”, which supplies its value for everything beneath it. An entity cannot hold its own — change it on the category, or give this one a differently-named property.</source>
        <translation>«%1» es una propiedad fija de la categoría «%2», que proporciona su valor a todo lo que depende de ella. Una entidad no puede tener la suya propia: cámbiala en la categoría o da a esta una propiedad con otro nombre.</translation>
    </message>
    <message>
        <source>“%1” already comes from the category “%2”. Adding it here gives this entity its own version, which overrides the inherited one for it alone.

Add it anyway?</source>
        <translation>«%1» ya viene de la categoría «%2». Añadirla aquí da a esta entidad su propia versión, que sustituye a la heredada solo para ella.

¿Añadirla de todos modos?</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>Visibilidad</translation>
    </message>
    <message>
        <source>This item is in a read-only library; its visibility can&apos;t be changed here.</source>
        <translation>Este elemento está en una biblioteca de solo lectura; su visibilidad no se puede cambiar aquí.</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Fijar</translation>
    </message>
    <message>
        <source>Inspector</source>
        <translation>Inspector</translation>
    </message>
    <message>
        <source>Move Property</source>
        <translation>Mover propiedad</translation>
    </message>
    <message>
        <source>Tidy Properties</source>
        <translation>Ordenar propiedades</translation>
    </message>
    <message>
        <source>Lifespan</source>
        <translation>Vida</translation>
    </message>
    <message>
        <source>Remove Field</source>
        <translation>Quitar campo</translation>
    </message>
    <message>
        <source>“%1” is defined on the category “%2”, which this entity&apos;s category inherits from.

Removing it takes the field off “%2” and every category beneath it. Values already entered are kept, and Undo puts the field back.</source>
        <translation>«%1» está definido en la categoría «%2», de la que hereda la categoría de esta entidad.

Quitarlo elimina el campo de «%2» y de todas las categorías que dependen de ella. Los valores ya introducidos se conservan, y Deshacer devuelve el campo.</translation>
    </message>
    <message>
        <source>Give to Category</source>
        <translation>Pasar a la categoría</translation>
    </message>
    <message>
        <source>Give “%1” to the category “%2”?

Every entity in it — and in every category beneath it — gains the property. None of them gains a value: only “%3” has one, and it keeps it.</source>
        <translation>¿Pasar «%1» a la categoría «%2»?

Todas sus entidades, y las de todas las categorías que dependen de ella, obtienen la propiedad. Ninguna obtiene un valor: solo «%3» tiene uno, y lo conserva.</translation>
    </message>
    <message>
        <source>Tidy Up Properties</source>
        <translation>Ordenar las propiedades</translation>
    </message>
    <message>
        <source>Every property in this project is used by two or more entities, and no category has a twin, so there is nothing here that needs a decision.</source>
        <translation>Todas las propiedades de este proyecto las usan dos o más entidades y ninguna categoría tiene una gemela, así que no hay nada que requiera una decisión.</translation>
    </message>
    <message>
        <source>State Over Time</source>
        <translation>Estado a lo largo del tiempo</translation>
    </message>
    <message>
        <source>Codex</source>
        <translation>Códice</translation>
    </message>
    <message>
        <source>Your worldbuilding codex: categories and entities. Right-click for actions; F2 renames, Del deletes.</source>
        <translation>El códice de tu mundo: categorías y entidades. Clic derecho para ver acciones; F2 cambia el nombre, Supr elimina.</translation>
    </message>
    <message>
        <source>Expand All</source>
        <translation>Desplegar todo</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>Plegar todo</translation>
    </message>
    <message>
        <source>&amp;Codex</source>
        <translation>&amp;Códice</translation>
    </message>
</context>
<context>
    <name>CodexOrderCommand</name>
    <message>
        <source>Reorder codex</source>
        <translation>Reordenar el códice</translation>
    </message>
</context>
<context>
    <name>CommandRunners</name>
    <message>
        <source>Not sent: the batch was cancelled before this document&apos;s turn.</source>
        <translation>No enviado: el lote se canceló antes de llegar el turno de este documento.</translation>
    </message>
    <message>
        <source>The chain was cancelled after %1 of %2 commands.</source>
        <translation>La cadena se canceló tras %1 de %2 órdenes.</translation>
    </message>
</context>
<context>
    <name>CommentOperations</name>
    <message>
        <source>The comment no longer exists.</source>
        <translation>El comentario ya no existe.</translation>
    </message>
    <message>
        <source>A comment needs some text.</source>
        <translation>Un comentario necesita algo de texto.</translation>
    </message>
    <message>
        <source>(deleted object)</source>
        <translation>(objeto eliminado)</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>The object to comment on no longer exists.</source>
        <translation>El objeto que se quiere comentar ya no existe.</translation>
    </message>
    <message>
        <source>Add Comment on “%1”</source>
        <translation>Añadir un comentario en «%1»</translation>
    </message>
    <message>
        <source>Reply to Comment on “%1”</source>
        <translation>Responder al comentario en «%1»</translation>
    </message>
    <message>
        <source>Edit Comment on “%1”</source>
        <translation>Editar el comentario en «%1»</translation>
    </message>
    <message>
        <source>Resolve Comment on “%1”</source>
        <translation>Resolver el comentario en «%1»</translation>
    </message>
    <message>
        <source>Reopen Comment on “%1”</source>
        <translation>Reabrir el comentario en «%1»</translation>
    </message>
    <message>
        <source>Delete Comment on “%1”</source>
        <translation>Eliminar el comentario en «%1»</translation>
    </message>
</context>
<context>
    <name>ConlangModule</name>
    <message>
        <source>Languages</source>
        <translation>Lenguas</translation>
    </message>
    <message>
        <source>W&amp;orld</source>
        <translation>&amp;Mundo</translation>
    </message>
</context>
<context>
    <name>ContentPack</name>
    <message>
        <source>Apply content pack</source>
        <translation>Aplicar el paquete de contenido</translation>
    </message>
    <message>
        <source>Cannot create pack folder: %1</source>
        <translation>No se puede crear la carpeta del paquete: %1</translation>
    </message>
    <message>
        <source>Cannot create taxonomy folder: %1</source>
        <translation>No se puede crear la carpeta de la taxonomía: %1</translation>
    </message>
</context>
<context>
    <name>ContinuityChecker</name>
    <message>
        <source>An entity</source>
        <translation>Una entidad</translation>
    </message>
    <message>
        <source>Untitled event</source>
        <translation>Evento sin título</translation>
    </message>
    <message>
        <source>must start after</source>
        <translation>debe empezar después de</translation>
    </message>
    <message>
        <source>must end before</source>
        <translation>debe terminar antes de</translation>
    </message>
    <message>
        <source>must happen during</source>
        <translation>debe ocurrir durante</translation>
    </message>
    <message>
        <source>&quot;%1&quot; happens at a location that no longer exists.</source>
        <translation>&quot;%1&quot; ocurre en un lugar que ya no existe.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; lists a participant that no longer exists.</source>
        <translation>&quot;%1&quot; incluye un participante que ya no existe.</translation>
    </message>
    <message>
        <source>%1 is in two places at once: &quot;%2&quot; and &quot;%3&quot;.</source>
        <translation>%1 está en dos lugares a la vez: &quot;%2&quot; y &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>%1 takes part in &quot;%2&quot; before being born.</source>
        <translation>%1 participa en &quot;%2&quot; antes de nacer.</translation>
    </message>
    <message>
        <source>%1 takes part in &quot;%2&quot; after death.</source>
        <translation>%1 participa en &quot;%2&quot; después de morir.</translation>
    </message>
    <message>
        <source>%1 cannot travel from %2 to %3 in time between &quot;%4&quot; and &quot;%5&quot;.</source>
        <translation>%1 no puede viajar de %2 a %3 a tiempo entre &quot;%4&quot; y &quot;%5&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; %2 &quot;%3&quot;, but does not.</source>
        <translation>&quot;%1&quot; %2 &quot;%3&quot;, pero no lo hace.</translation>
    </message>
</context>
<context>
    <name>ContinuityOperations</name>
    <message>
        <source>A continuity rule needs an entity and a field.</source>
        <translation>Una regla de continuidad necesita una entidad y un campo.</translation>
    </message>
    <message>
        <source>Edit Continuity Rules</source>
        <translation>Editar reglas de continuidad</translation>
    </message>
    <message>
        <source>A continuity rule needs a name.</source>
        <translation>Una regla de continuidad necesita un nombre.</translation>
    </message>
    <message>
        <source>A continuity rule named “%1” already exists.</source>
        <translation>Ya existe una regla de continuidad llamada «%1».</translation>
    </message>
    <message>
        <source>This comparison needs a value to compare with.</source>
        <translation>Esta comparación necesita un valor con el que comparar.</translation>
    </message>
    <message>
        <source>Add Continuity Rule “%1”</source>
        <translation>Añadir la regla de continuidad «%1»</translation>
    </message>
    <message>
        <source>No continuity rule is named “%1”.</source>
        <translation>No hay ninguna regla de continuidad llamada «%1».</translation>
    </message>
    <message>
        <source>Delete Continuity Rule “%1”</source>
        <translation>Eliminar la regla de continuidad «%1»</translation>
    </message>
</context>
<context>
    <name>ContinuityRules</name>
    <message>
        <source>Rule &quot;%1&quot; refers to an entity that is no longer in the project.</source>
        <translation>La regla &quot;%1&quot; se refiere a una entidad que ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>(unset)</source>
        <translation>(sin definir)</translation>
    </message>
    <message>
        <source>%1&apos;s %2 %3</source>
        <translation>%2 de %1 %3</translation>
    </message>
    <message>
        <source>Rule &quot;%1&quot;: %2, but is &quot;%3&quot;.</source>
        <translation>Regla &quot;%1&quot;: %2, pero es &quot;%3&quot;.</translation>
    </message>
</context>
<context>
    <name>ContinuityTools</name>
    <message>
        <source>%1 eras are named &apos;%2&apos;; this tool cannot tell them apart -- rename one in Inkwarden and retry.</source>
        <translation>Hay %1 eras llamadas «%2»; esta herramienta no puede distinguirlas: cambia el nombre de una en Inkwarden y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>No era named &apos;%1&apos; exists.</source>
        <translation>No existe ninguna era llamada «%1».</translation>
    </message>
    <message>
        <source>one_of needs a non-empty &quot;values&quot; array (or a &apos;|&apos;-joined &quot;value&quot;).</source>
        <translation>one_of necesita una matriz &quot;values&quot; no vacía (o un &quot;value&quot; unido con «|»).</translation>
    </message>
    <message>
        <source>This comparison needs a non-empty &quot;value&quot;.</source>
        <translation>Esta comparación necesita un &quot;value&quot; no vacío.</translation>
    </message>
</context>
<context>
    <name>ConversionApply</name>
    <message>
        <source>Entity &apos;%1&apos; already exists; the proposal was skipped.</source>
        <translation>La entidad «%1» ya existe; se ha omitido la propuesta.</translation>
    </message>
    <message>
        <source>Reference &apos;%1&apos; -&gt; &apos;%2&apos; was skipped (no such entity).</source>
        <translation>Se ha omitido la referencia «%1» -&gt; «%2» (no existe esa entidad).</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: birth date &apos;%2&apos; was not understood and was skipped.</source>
        <translation>«%1»: no se ha entendido la fecha de nacimiento «%2» y se ha omitido.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: death date &apos;%2&apos; was not understood and was skipped.</source>
        <translation>«%1»: no se ha entendido la fecha de defunción «%2» y se ha omitido.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: timed value &apos;%2&apos; at &apos;%3&apos; was not understood and was skipped.</source>
        <translation>«%1»: no se ha entendido el valor temporal «%2» en «%3» y se ha omitido.</translation>
    </message>
    <message>
        <source>Details for unknown entity &apos;%1&apos; were skipped.</source>
        <translation>Se han omitido los detalles de la entidad desconocida «%1».</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; already exists with a different type; a proposed value for it was skipped.</source>
        <translation>El campo «%1» ya existe con otro tipo; se ha omitido un valor propuesto para él.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a file inside the converted folder; it was skipped.</source>
        <translation>«%1» no es un archivo dentro de la carpeta convertida; se ha omitido.</translation>
    </message>
</context>
<context>
    <name>ConversionRun</name>
    <message>
        <source>%1: a link to a file outside the folder; it was skipped.</source>
        <translation>%1: un enlace a un archivo fuera de la carpeta; se ha omitido.</translation>
    </message>
    <message>
        <source>The folder contains no files to convert.</source>
        <translation>La carpeta no contiene archivos que convertir.</translation>
    </message>
    <message>
        <source>%1 files classified.</source>
        <translation>%1 archivos clasificados.</translation>
    </message>
    <message>
        <source>Converting %1 files</source>
        <translation>Convirtiendo %1 archivos</translation>
    </message>
    <message>
        <source>Conversion complete.</source>
        <translation>Conversión completada.</translation>
    </message>
    <message>
        <source>%1: screenplay, imported directly.</source>
        <translation>%1: guion, importado directamente.</translation>
    </message>
    <message>
        <source>%1: tabular data, ingested as a spreadsheet without AI.</source>
        <translation>%1: datos tabulares, incorporados como hoja de cálculo sin IA.</translation>
    </message>
    <message>
        <source>%1: unclassifiable, imported as a plain Note.</source>
        <translation>%1: no clasificable, importado como nota simple.</translation>
    </message>
    <message>
        <source>How should this map-like image be used?</source>
        <translation>¿Cómo debe usarse esta imagen con aspecto de mapa?</translation>
    </message>
    <message>
        <source>Use it as a map backdrop</source>
        <translation>Usarla como fondo de mapa</translation>
    </message>
    <message>
        <source>Keep it as gallery art</source>
        <translation>Conservarla como ilustración de la galería</translation>
    </message>
    <message>
        <source>%1: text extracted for conversion.</source>
        <translation>%1: texto extraído para la conversión.</translation>
    </message>
    <message>
        <source>%1: no text layer, so it is kept as a reference instead.</source>
        <translation>%1: no tiene capa de texto, así que se conserva como referencia.</translation>
    </message>
    <message>
        <source>%1; kept as a reference instead.</source>
        <translation>%1; se conserva como referencia.</translation>
    </message>
    <message>
        <source>%1: kept as a reference (imported asset + research Source).</source>
        <translation>%1: se conserva como referencia (recurso importado + fuente de investigación).</translation>
    </message>
    <message>
        <source>%1: no readable text, so the AI stages skipped it.</source>
        <translation>%1: no tiene texto legible, así que las etapas de IA lo han omitido.</translation>
    </message>
    <message>
        <source>%1: very large; only the first %2 chunks feed the AI stages.</source>
        <translation>%1: muy grande; solo los primeros %2 fragmentos pasan a las etapas de IA.</translation>
    </message>
    <message>
        <source>%1: larger than %2 MiB; only its first %2 MiB feed the AI stages.</source>
        <translation>%1: supera %2 MiB; solo sus primeros %2 MiB pasan a las etapas de IA.</translation>
    </message>
    <message>
        <source>Cancelled by the user; the results are partial.</source>
        <translation>Cancelado por el usuario; los resultados son parciales.</translation>
    </message>
    <message>
        <source>The AI call failed for %1: %2</source>
        <translation>La llamada a la IA ha fallado para %1: %2</translation>
    </message>
    <message>
        <source> (recommended default)</source>
        <translation> (valor predeterminado recomendado)</translation>
    </message>
    <message>
        <source>%1 new entities proposed.</source>
        <translation>%1 entidades nuevas propuestas.</translation>
    </message>
    <message>
        <source>%1 images</source>
        <translation>%1 imágenes</translation>
    </message>
    <message>
        <source>The model named %1 images that are not in the folder; they were ignored.</source>
        <translation>El modelo ha nombrado %1 imágenes que no están en la carpeta; se han ignorado.</translation>
    </message>
    <message>
        <source>%1 image placements proposed.</source>
        <translation>%1 ubicaciones de imágenes propuestas.</translation>
    </message>
    <message>
        <source>%1: judged game-master-only (%2).</source>
        <translation>%1: considerado solo para el DJ (%2).</translation>
    </message>
    <message>
        <source>no stated reason</source>
        <translation>sin motivo indicado</translation>
    </message>
    <message>
        <source>%1 names proposed by the model were skipped: longer than %2 characters or holding control characters.</source>
        <translation>Se han omitido %1 nombres propuestos por el modelo: superan los %2 caracteres o contienen caracteres de control.</translation>
    </message>
</context>
<context>
    <name>DelimitedText</name>
    <message>
        <source>The spreadsheet&apos;s text would be larger than %1 MiB, too large to build in memory. Export it to a file instead.</source>
        <translation>El texto de la hoja de cálculo superaría %1 MiB, demasiado para construirlo en memoria. Expórtala a un archivo.</translation>
    </message>
    <message>
        <source>The spreadsheet could not be written because the file is not open for writing.</source>
        <translation>No se ha podido escribir la hoja de cálculo porque el archivo no está abierto para escritura.</translation>
    </message>
    <message>
        <source>The spreadsheet could not be written: %1</source>
        <translation>No se ha podido escribir la hoja de cálculo: %1</translation>
    </message>
</context>
<context>
    <name>DisplayName</name>
    <message>
        <source>untitled</source>
        <translation>sin título</translation>
    </message>
</context>
<context>
    <name>DockCatalogue</name>
    <message>
        <source>&amp;Writing</source>
        <translation>&amp;Escritura</translation>
    </message>
    <message>
        <source>W&amp;orld</source>
        <translation>&amp;Mundo</translation>
    </message>
    <message>
        <source>&amp;Planning</source>
        <translation>&amp;Planificación</translation>
    </message>
    <message>
        <source>&amp;Research</source>
        <translation>&amp;Investigación</translation>
    </message>
    <message>
        <source>Pro&amp;gress</source>
        <translation>Pro&amp;greso</translation>
    </message>
    <message>
        <source>&amp;Data</source>
        <translation>&amp;Datos</translation>
    </message>
    <message>
        <source>&amp;Tabletop</source>
        <translation>&amp;Rol de mesa</translation>
    </message>
    <message>
        <source>&amp;Assistant</source>
        <translation>&amp;Asistente</translation>
    </message>
</context>
<context>
    <name>DocumentEditing</name>
    <message>
        <source>Snapshot %1</source>
        <translation>Instantánea %1</translation>
    </message>
</context>
<context>
    <name>DocumentEditingTools</name>
    <message>
        <source>Unknown document kind &apos;%1&apos; (use prose, note, or screenplay).</source>
        <translation>Tipo de documento desconocido «%1» (usa prose, note o screenplay).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs the title of a sibling document.</source>
        <translation>&quot;%1&quot; necesita el título de un documento hermano.</translation>
    </message>
    <message>
        <source>%1 sibling documents are titled &apos;%2&apos;; this tool cannot tell them apart -- rename one in Inkwarden, or place by &quot;index&quot;.</source>
        <translation>Hay %1 documentos hermanos titulados «%2»; esta herramienta no puede distinguirlos: cambia el nombre de uno en Inkwarden o colócalo por &quot;index&quot;.</translation>
    </message>
    <message>
        <source>No sibling document titled &apos;%1&apos; among the destination&apos;s children.</source>
        <translation>No hay ningún documento hermano titulado «%1» entre los hijos del destino.</translation>
    </message>
    <message>
        <source>Use only one of &quot;order&quot;, &quot;index&quot;, &quot;before&quot;, or &quot;after&quot;.</source>
        <translation>Usa solo uno de &quot;order&quot;, &quot;index&quot;, &quot;before&quot; o &quot;after&quot;.</translation>
    </message>
    <message>
        <source>&quot;order&quot; must be &quot;first&quot; or &quot;last&quot; (use &quot;index&quot; for a numeric position).</source>
        <translation>&quot;order&quot; debe ser &quot;first&quot; o &quot;last&quot; (usa &quot;index&quot; para una posición numérica).</translation>
    </message>
    <message>
        <source>&quot;index&quot; must be a non-negative whole-number position among the siblings.</source>
        <translation>&quot;index&quot; debe ser una posición entera no negativa entre los hermanos.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be moved under &apos;%2&apos; -- that would place the document inside its own subtree.</source>
        <translation>«%1» no puede moverse bajo «%2»: eso colocaría el documento dentro de su propio subárbol.</translation>
    </message>
    <message>
        <source>&quot;new_title&quot; must not be empty.</source>
        <translation>&quot;new_title&quot; no puede estar vacío.</translation>
    </message>
    <message>
        <source>A document titled &apos;%1&apos; already exists; renaming onto it would leave both unreachable by name.</source>
        <translation>Ya existe un documento titulado «%1»; darle ese nombre haría que ninguno de los dos pudiera encontrarse por nombre.</translation>
    </message>
    <message>
        <source>&quot;word_count_target&quot; must be a non-negative whole number (0 clears the target).</source>
        <translation>&quot;word_count_target&quot; debe ser un número entero no negativo (0 borra el objetivo).</translation>
    </message>
    <message>
        <source>update_document changes nothing without at least one of &quot;new_title&quot;, &quot;body&quot;, &quot;synopsis&quot;, &quot;status&quot;, &quot;point_of_view&quot;, &quot;word_count_target&quot;, &quot;kind&quot;, &quot;parent&quot;, &quot;order&quot;, &quot;index&quot;, &quot;before&quot;, or &quot;after&quot;.</source>
        <translation>update_document no cambia nada sin al menos uno de &quot;new_title&quot;, &quot;body&quot;, &quot;synopsis&quot;, &quot;status&quot;, &quot;point_of_view&quot;, &quot;word_count_target&quot;, &quot;kind&quot;, &quot;parent&quot;, &quot;order&quot;, &quot;index&quot;, &quot;before&quot; o &quot;after&quot;.</translation>
    </message>
</context>
<context>
    <name>DocumentEditorFormatting</name>
    <message>
        <source>Body Text</source>
        <translation>Texto normal</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Heading 1</source>
        <translation>Encabezado 1</translation>
    </message>
    <message>
        <source>Heading 2</source>
        <translation>Encabezado 2</translation>
    </message>
    <message>
        <source>Heading 3</source>
        <translation>Encabezado 3</translation>
    </message>
    <message>
        <source>Block Quote</source>
        <translation>Cita en bloque</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation>Pie de foto</translation>
    </message>
</context>
<context>
    <name>DocumentLookup</name>
    <message>
        <source>More than one document is titled &apos;%1&apos;; pass &quot;id&quot; to choose one:
%2</source>
        <translation>Hay más de un documento titulado «%1»; pasa &quot;id&quot; para elegir uno:
%2</translation>
    </message>
    <message>
        <source>No document with id &apos;%1&apos; exists.</source>
        <translation>No existe ningún documento con el id «%1».</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is excluded from AI.</source>
        <translation>«%1» está excluido de la IA.</translation>
    </message>
    <message>
        <source>No document titled &apos;%1&apos; exists.</source>
        <translation>No existe ningún documento titulado «%1».</translation>
    </message>
    <message>
        <source>Provide the %1 (or its id).</source>
        <translation>Indica el %1 (o su id).</translation>
    </message>
</context>
<context>
    <name>DocumentOperations</name>
    <message>
        <source>That document no longer exists.</source>
        <translation>Ese documento ya no existe.</translation>
    </message>
    <message>
        <source>“%1” is locked. Unlock it first to change it.</source>
        <translation>«%1» está bloqueado. Desbloquéalo primero para cambiarlo.</translation>
    </message>
    <message>
        <source>The parent document no longer exists.</source>
        <translation>El documento padre ya no existe.</translation>
    </message>
    <message>
        <source>Rename Document “%1”</source>
        <translation>Cambiar el nombre del documento «%1»</translation>
    </message>
    <message>
        <source>Change Kind of Document “%1”</source>
        <translation>Cambiar el tipo del documento «%1»</translation>
    </message>
    <message>
        <source>Edit Text of Document “%1”</source>
        <translation>Editar el texto del documento «%1»</translation>
    </message>
    <message>
        <source>Edit Synopsis of Document “%1”</source>
        <translation>Editar la sinopsis del documento «%1»</translation>
    </message>
    <message>
        <source>Edit Status of Document “%1”</source>
        <translation>Editar el estado del documento «%1»</translation>
    </message>
    <message>
        <source>Edit Point of View of Document “%1”</source>
        <translation>Editar el punto de vista del documento «%1»</translation>
    </message>
    <message>
        <source>Edit Word Target of Document “%1”</source>
        <translation>Editar el objetivo de palabras del documento «%1»</translation>
    </message>
    <message>
        <source>Edit Tension of Document “%1”</source>
        <translation>Editar la tensión del documento «%1»</translation>
    </message>
    <message>
        <source>Edit Scene Date of Document “%1”</source>
        <translation>Editar la fecha de la escena del documento «%1»</translation>
    </message>
    <message>
        <source>A document needs a title that is not blank.</source>
        <translation>Un documento necesita un título que no esté en blanco.</translation>
    </message>
    <message>
        <source>A word target cannot be negative (0 clears it).</source>
        <translation>Un objetivo de palabras no puede ser negativo (0 lo borra).</translation>
    </message>
    <message>
        <source>A tension level runs from 0 (unrated) to 10.</source>
        <translation>Un nivel de tensión va de 0 (sin valorar) a 10.</translation>
    </message>
    <message>
        <source>“%1” is already the first at its level.</source>
        <translation>«%1» ya es el primero de su nivel.</translation>
    </message>
    <message>
        <source>“%1” is already the last at its level.</source>
        <translation>«%1» ya es el último de su nivel.</translation>
    </message>
    <message>
        <source>Move Document “%1”</source>
        <translation>Mover el documento «%1»</translation>
    </message>
    <message>
        <source>New Note “%1”</source>
        <translation>Nueva nota «%1»</translation>
    </message>
    <message>
        <source>New Document “%1”</source>
        <translation>Nuevo documento «%1»</translation>
    </message>
    <message>
        <source>“%1” is already at the top level.</source>
        <translation>«%1» ya está en el nivel superior.</translation>
    </message>
    <message>
        <source>Promote Document “%1”</source>
        <translation>Subir de nivel el documento «%1»</translation>
    </message>
    <message>
        <source>“%1” has no document above it to go under.</source>
        <translation>«%1» no tiene ningún documento encima bajo el que colocarse.</translation>
    </message>
    <message>
        <source>Demote Document “%1”</source>
        <translation>Bajar de nivel el documento «%1»</translation>
    </message>
    <message>
        <source>“%1” could not be copied.</source>
        <translation>No se ha podido copiar «%1».</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>Duplicate Document “%1”</source>
        <translation>Duplicar el documento «%1»</translation>
    </message>
    <message>
        <source>There is no text to append.</source>
        <translation>No hay texto que añadir.</translation>
    </message>
    <message>
        <source>Append to Document “%1”</source>
        <translation>Añadir al documento «%1»</translation>
    </message>
    <message>
        <source>Edit Document “%1”</source>
        <translation>Editar el documento «%1»</translation>
    </message>
    <message>
        <source>“%1” is not a screenplay.</source>
        <translation>«%1» no es un guion.</translation>
    </message>
    <message>
        <source>Mark Revision Baseline of Document “%1”</source>
        <translation>Marcar la base de revisión del documento «%1»</translation>
    </message>
    <message>
        <source>That is not a date.</source>
        <translation>Eso no es una fecha.</translation>
    </message>
    <message>
        <source>New Daily Note “%1”</source>
        <translation>Nueva nota diaria «%1»</translation>
    </message>
    <message>
        <source>There was nothing to import.</source>
        <translation>No había nada que importar.</translation>
    </message>
    <message>
        <source>The imported documents clash with the project&apos;s.</source>
        <translation>Los documentos importados chocan con los del proyecto.</translation>
    </message>
    <message>
        <source>Import “%1”</source>
        <translation>Importar «%1»</translation>
    </message>
    <message>
        <source>That source no longer exists.</source>
        <translation>Esa fuente ya no existe.</translation>
    </message>
    <message>
        <source>Cite “%1”</source>
        <translation>Citar «%1»</translation>
    </message>
    <message>
        <source>A callout needs a title that is not blank.</source>
        <translation>Un recuadro necesita un título que no esté en blanco.</translation>
    </message>
    <message>
        <source>The project defines no audience “%1”.</source>
        <translation>El proyecto no define ningún público «%1».</translation>
    </message>
    <message>
        <source>Insert GM-only Callout “%1”</source>
        <translation>Insertar el recuadro solo para el DJ «%1»</translation>
    </message>
    <message>
        <source>The image has no place in the project.</source>
        <translation>La imagen no tiene sitio en el proyecto.</translation>
    </message>
    <message>
        <source>Insert Image “%1”</source>
        <translation>Insertar la imagen «%1»</translation>
    </message>
    <message>
        <source>A task needs a title that is not blank.</source>
        <translation>Una tarea necesita un título que no esté en blanco.</translation>
    </message>
    <message>
        <source>New Task “%1” for Document “%2”</source>
        <translation>Nueva tarea «%1» para el documento «%2»</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>MCP: %1</source>
        <translation>MCP: %1</translation>
    </message>
</context>
<context>
    <name>DocumentTypingCommand</name>
    <message>
        <source>Typing in “%1”</source>
        <translation>Escritura en «%1»</translation>
    </message>
</context>
<context>
    <name>DocumentsModule</name>
    <message>
        <source>Open a screenplay document first (Documents ▸ More ▾ ▸ Change Kind… ▸ screenplay, or right-click the document).</source>
        <translation>Abre primero un documento de guion (Documentos ▸ Más ▾ ▸ Cambiar tipo… ▸ guion, o clic derecho en el documento).</translation>
    </message>
    <message>
        <source>New Note</source>
        <translation>Nota nueva</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Documento nuevo</translation>
    </message>
    <message>
        <source>Document title:</source>
        <translation>Título del documento:</translation>
    </message>
    <message>
        <source>Note title:</source>
        <translation>Título de la nota:</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Rename Document</source>
        <translation>Cambiar nombre del documento</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Duplicate Document</source>
        <translation>Duplicar documento</translation>
    </message>
    <message>
        <source>Delete Document</source>
        <translation>Eliminar documento</translation>
    </message>
    <message>
        <source>“%1” is locked. Unlock it first if you really want to delete it.</source>
        <translation>«%1» está bloqueado. Desbloquéalo primero si de verdad quieres eliminarlo.</translation>
    </message>
    <message>
        <source>this document</source>
        <translation>este documento</translation>
    </message>
    <message>
        <source>Delete “%1”? Edit › Undo will restore it.</source>
        <translation>¿Eliminar «%1»? Edición › Deshacer lo restaurará.</translation>
    </message>
    <message numerus="yes">
        <source>Delete “%1”? The %n document(s) directly under it move up into its place. Edit › Undo will restore it.</source>
        <translation>
            <numerusform>¿Eliminar «%1»? %n documento que está directamente debajo ocupará su lugar. Edición › Deshacer lo restaurará.</numerusform>
            <numerusform>¿Eliminar «%1»? Los %n documentos que están directamente debajo ocuparán su lugar. Edición › Deshacer lo restaurará.</numerusform>
        </translation>
    </message>
    <message>
        <source>Change Kind</source>
        <translation>Cambiar tipo</translation>
    </message>
    <message>
        <source>Edit Status</source>
        <translation>Editar estado</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>Edit Synopsis</source>
        <translation>Editar sinopsis</translation>
    </message>
    <message>
        <source>Synopsis:</source>
        <translation>Sinopsis:</translation>
    </message>
    <message>
        <source>New Variant</source>
        <translation>Variante nueva</translation>
    </message>
    <message>
        <source>Name for the new variant:</source>
        <translation>Nombre de la variante nueva:</translation>
    </message>
    <message>
        <source>Created variant ‘%1’.</source>
        <translation>Se ha creado la variante «%1».</translation>
    </message>
    <message>
        <source>Switch Variant</source>
        <translation>Cambiar de variante</translation>
    </message>
    <message>
        <source>Switched to variant ‘%1’.</source>
        <translation>Se ha cambiado a la variante «%1».</translation>
    </message>
    <message>
        <source>Rename Variant</source>
        <translation>Cambiar nombre de la variante</translation>
    </message>
    <message>
        <source>New name for the active variant:</source>
        <translation>Nombre nuevo de la variante activa:</translation>
    </message>
    <message>
        <source>Delete Variant</source>
        <translation>Eliminar variante</translation>
    </message>
    <message>
        <source>Variant to delete:</source>
        <translation>Variante que se eliminará:</translation>
    </message>
    <message>
        <source>Delete the variant ‘%1’? This cannot be undone across a reload.</source>
        <translation>¿Eliminar la variante «%1»? Tras recargar, no se podrá deshacer.</translation>
    </message>
    <message>
        <source>New Variant…</source>
        <translation>Variante nueva…</translation>
    </message>
    <message>
        <source>(unnamed draft)</source>
        <translation>(borrador sin nombre)</translation>
    </message>
    <message>
        <source>Rename Active Variant…</source>
        <translation>Cambiar nombre de la variante activa…</translation>
    </message>
    <message>
        <source>Delete Variant…</source>
        <translation>Eliminar variante…</translation>
    </message>
    <message>
        <source>Today&apos;s Note</source>
        <translation>Nota de hoy</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Tarea nueva</translation>
    </message>
    <message>
        <source>Task title:</source>
        <translation>Título de la tarea:</translation>
    </message>
    <message>
        <source>New Document…</source>
        <translation>Documento nuevo…</translation>
    </message>
    <message>
        <source>New Note…</source>
        <translation>Nota nueva…</translation>
    </message>
    <message>
        <source>Rename Document…</source>
        <translation>Cambiar nombre del documento…</translation>
    </message>
    <message>
        <source>Change Kind…</source>
        <translation>Cambiar tipo…</translation>
    </message>
    <message>
        <source>New Task for Document…</source>
        <translation>Tarea nueva para el documento…</translation>
    </message>
    <message>
        <source>Toggle Pin</source>
        <translation>Fijar/desfijar</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Promote</source>
        <translation>Subir de nivel</translation>
    </message>
    <message>
        <source>Demote</source>
        <translation>Bajar de nivel</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Edit Synopsis…</source>
        <translation>Editar sinopsis…</translation>
    </message>
    <message>
        <source>Edit Status…</source>
        <translation>Editar estado…</translation>
    </message>
    <message>
        <source>Insert Citation</source>
        <translation>Insertar cita</translation>
    </message>
    <message>
        <source>There are no sources yet — add one in the Sources dock, or import a BibTeX file.</source>
        <translation>Todavía no hay fuentes: añade una en el panel Fuentes o importa un archivo BibTeX.</translation>
    </message>
    <message>
        <source>Insert Embed</source>
        <translation>Insertar incrustación</translation>
    </message>
    <message>
        <source>There is nothing to embed yet — create a document, entity, spreadsheet, or map first.</source>
        <translation>Todavía no hay nada que incrustar: crea primero un documento, una entidad, una hoja de cálculo o un mapa.</translation>
    </message>
    <message>
        <source>Embed which object?</source>
        <translation>¿Qué objeto incrustar?</translation>
    </message>
    <message>
        <source>Insert GM-only Callout</source>
        <translation>Insertar recuadro solo para el DJ</translation>
    </message>
    <message>
        <source>Open a document first, then insert a callout into it.</source>
        <translation>Abre primero un documento y después inserta en él un recuadro.</translation>
    </message>
    <message>
        <source>Define an audience first (File ▸ Manage Audiences…); the callout is then hidden from everyone outside it.</source>
        <translation>Define primero un público (Archivo ▸ Gestionar públicos…); el recuadro quedará oculto para cualquiera que no pertenezca a él.</translation>
    </message>
    <message>
        <source>Visible only to:</source>
        <translation>Visible solo para:</translation>
    </message>
    <message>
        <source>Callout title:</source>
        <translation>Título del recuadro:</translation>
    </message>
    <message>
        <source>GM Note</source>
        <translation>Nota del DJ</translation>
    </message>
    <message>
        <source>Insert Link</source>
        <translation>Insertar enlace</translation>
    </message>
    <message>
        <source>https://example.com</source>
        <translation>https://example.com</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Texto:</translation>
    </message>
    <message>
        <source>Insert Table</source>
        <translation>Insertar tabla</translation>
    </message>
    <message>
        <source>Rows:</source>
        <translation>Filas:</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Columnas:</translation>
    </message>
    <message>
        <source>Insert Image</source>
        <translation>Insertar imagen</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.gif *.bmp)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.gif *.bmp)</translation>
    </message>
    <message>
        <source>Open a document and save the project first so the image can be stored in its assets folder.</source>
        <translation>Abre un documento y guarda primero el proyecto para que la imagen pueda almacenarse en su carpeta de recursos.</translation>
    </message>
    <message>
        <source>Link to Entity</source>
        <translation>Vincular a una entidad</translation>
    </message>
    <message>
        <source>There are no entities to link to yet.</source>
        <translation>Todavía no hay entidades a las que vincular.</translation>
    </message>
    <message>
        <source>Link &quot;%1&quot; to:</source>
        <translation>Vincular «%1» a:</translation>
    </message>
    <message>
        <source>Unsupported Claims</source>
        <translation>Afirmaciones sin respaldo</translation>
    </message>
    <message>
        <source>Every note document cites at least one source.</source>
        <translation>Todos los documentos de notas citan al menos una fuente.</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Note documents that cite no source — open one to add citations:</source>
        <translation>Documentos de notas que no citan ninguna fuente (abre uno para añadir citas):</translation>
    </message>
    <message>
        <source>Tidy Screenplay Formatting</source>
        <translation>Ordenar el formato del guion</translation>
    </message>
    <message>
        <source>Mark Screenplay Revision</source>
        <translation>Marcar revisión del guion</translation>
    </message>
    <message>
        <source>Marked the current draft as the revision baseline. Further edits will be flagged as changes.</source>
        <translation>Se ha marcado el borrador actual como base de revisión. Las ediciones posteriores se señalarán como cambios.</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Esquema</translation>
    </message>
    <message>
        <source>&amp;Writing</source>
        <translation>&amp;Escritura</translation>
    </message>
    <message>
        <source>The manuscript: documents and notes. Drag to reorder or drop onto another to nest; right-click for actions; Ins adds, F2 renames, Del deletes.</source>
        <translation>El manuscrito: documentos y notas. Arrastra para reordenar o suelta sobre otro para anidar; clic derecho para ver acciones; Ins añade, F2 cambia el nombre, Supr elimina.</translation>
    </message>
    <message>
        <source>Manuscript</source>
        <translation>Manuscrito</translation>
    </message>
    <message>
        <source>Move Document Up</source>
        <translation>Subir documento</translation>
    </message>
    <message>
        <source>Move Document Down</source>
        <translation>Bajar documento</translation>
    </message>
    <message>
        <source>Promote Document</source>
        <translation>Subir de nivel el documento</translation>
    </message>
    <message>
        <source>Demote Document</source>
        <translation>Bajar de nivel el documento</translation>
    </message>
    <message>
        <source>Outline of the manuscript with per-document metadata (status, POV, word count, target).</source>
        <translation>Esquema del manuscrito con los metadatos de cada documento (estado, PDV, número de palabras, objetivo).</translation>
    </message>
    <message>
        <source>&amp;Documents</source>
        <translation>&amp;Documentos</translation>
    </message>
</context>
<context>
    <name>DocxImport</name>
    <message>
        <source>A text run holds an element.</source>
        <translation>Un fragmento de texto contiene un elemento.</translation>
    </message>
    <message>
        <source>Imported Document</source>
        <translation>Documento importado</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Sección</translation>
    </message>
</context>
<context>
    <name>DuplicateCategories</name>
    <message>
        <source>Merge categories</source>
        <translation>Combinar categorías</translation>
    </message>
</context>
<context>
    <name>EditorModule</name>
    <message>
        <source>Bold</source>
        <translation>Negrita</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Cursiva</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Subrayado</translation>
    </message>
    <message>
        <source>Strikethrough</source>
        <translation>Tachado</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Superíndice</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Subíndice</translation>
    </message>
    <message>
        <source>Text Colour</source>
        <translation>Color del texto</translation>
    </message>
    <message>
        <source>Set text colour</source>
        <translation>Asignar color al texto</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Resaltado</translation>
    </message>
    <message>
        <source>Set highlight colour</source>
        <translation>Asignar color de resaltado</translation>
    </message>
    <message>
        <source>Bullets</source>
        <translation>Viñetas</translation>
    </message>
    <message>
        <source>Bulleted list</source>
        <translation>Lista con viñetas</translation>
    </message>
    <message>
        <source>Numbered</source>
        <translation>Numerada</translation>
    </message>
    <message>
        <source>Numbered list</source>
        <translation>Lista numerada</translation>
    </message>
    <message>
        <source>Quote</source>
        <translation>Cita</translation>
    </message>
    <message>
        <source>Block quote</source>
        <translation>Cita en bloque</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Align left</source>
        <translation>Alinear a la izquierda</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Align centre</source>
        <translation>Centrar</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Alinear a la derecha</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justificar</translation>
    </message>
    <message>
        <source>Outdent</source>
        <translation>Reducir sangría</translation>
    </message>
    <message>
        <source>Decrease indent</source>
        <translation>Reducir la sangría</translation>
    </message>
    <message>
        <source>Indent</source>
        <translation>Sangría</translation>
    </message>
    <message>
        <source>Increase indent</source>
        <translation>Aumentar la sangría</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Insert horizontal rule</source>
        <translation>Insertar línea horizontal</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Clear formatting</source>
        <translation>Borrar formato</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Font family</source>
        <translation>Familia tipográfica</translation>
    </message>
    <message>
        <source>Font size (points)</source>
        <translation>Tamaño de letra (puntos)</translation>
    </message>
    <message>
        <source>Paragraph style</source>
        <translation>Estilo de párrafo</translation>
    </message>
    <message>
        <source>Highlight Colour</source>
        <translation>Color de resaltado</translation>
    </message>
    <message>
        <source>Spacing ▾</source>
        <translation>Interlineado ▾</translation>
    </message>
    <message>
        <source>Line spacing of the current paragraph(s)</source>
        <translation>Interlineado de los párrafos actuales</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Sencillo</translation>
    </message>
    <message>
        <source>1.15</source>
        <translation>1,15</translation>
    </message>
    <message>
        <source>1.5 Lines</source>
        <translation>1,5 líneas</translation>
    </message>
    <message>
        <source>Double</source>
        <translation>Doble</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Enlace</translation>
    </message>
    <message>
        <source>Insert hyperlink</source>
        <translation>Insertar hipervínculo</translation>
    </message>
    <message>
        <source>Insert ▾</source>
        <translation>Insertar ▾</translation>
    </message>
    <message>
        <source>Image…</source>
        <translation>Imagen…</translation>
    </message>
    <message>
        <source>Embed…</source>
        <translation>Incrustación…</translation>
    </message>
    <message>
        <source>GM-only Callout…</source>
        <translation>Recuadro solo para el DJ…</translation>
    </message>
    <message>
        <source>Citation…</source>
        <translation>Cita…</translation>
    </message>
    <message>
        <source>Footnote</source>
        <translation>Nota al pie</translation>
    </message>
    <message>
        <source>Page Break</source>
        <translation>Salto de página</translation>
    </message>
    <message>
        <source>Remove Page Break</source>
        <translation>Quitar salto de página</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabla</translation>
    </message>
    <message>
        <source>Insert Table…</source>
        <translation>Insertar tabla…</translation>
    </message>
    <message>
        <source>Insert Row Above</source>
        <translation>Insertar fila encima</translation>
    </message>
    <message>
        <source>Insert Row Below</source>
        <translation>Insertar fila debajo</translation>
    </message>
    <message>
        <source>Insert Column Left</source>
        <translation>Insertar columna a la izquierda</translation>
    </message>
    <message>
        <source>Insert Column Right</source>
        <translation>Insertar columna a la derecha</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>Eliminar fila</translation>
    </message>
    <message>
        <source>Delete Column</source>
        <translation>Eliminar columna</translation>
    </message>
    <message>
        <source>Refresh Embeds</source>
        <translation>Actualizar incrustaciones</translation>
    </message>
    <message>
        <source>Read ▾</source>
        <translation>Leer ▾</translation>
    </message>
    <message>
        <source>Read Aloud</source>
        <translation>Leer en voz alta</translation>
    </message>
    <message>
        <source>Stop Reading</source>
        <translation>Dejar de leer</translation>
    </message>
    <message>
        <source>AI ▾</source>
        <translation>IA ▾</translation>
    </message>
    <message>
        <source>Summarize</source>
        <translation>Resumir</translation>
    </message>
    <message>
        <source>Continue Writing</source>
        <translation>Seguir escribiendo</translation>
    </message>
    <message>
        <source>Brainstorm…</source>
        <translation>Lluvia de ideas…</translation>
    </message>
    <message>
        <source>Rewrite Selection…</source>
        <translation>Reescribir la selección…</translation>
    </message>
    <message>
        <source>Check Consistency</source>
        <translation>Comprobar la coherencia</translation>
    </message>
    <message>
        <source>Check Voice Consistency</source>
        <translation>Comprobar la coherencia de la voz</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Document Info</source>
        <translation>Información del documento</translation>
    </message>
    <message>
        <source>Footnotes</source>
        <translation>Notas al pie</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>&amp;Writing</source>
        <translation>&amp;Escritura</translation>
    </message>
    <message>
        <source>Pro&amp;gress</source>
        <translation>Pro&amp;greso</translation>
    </message>
    <message>
        <source>Markdown Preview</source>
        <translation>Vista previa de Markdown</translation>
    </message>
    <message>
        <source>F&amp;ormat</source>
        <translation>&amp;Formato</translation>
    </message>
</context>
<context>
    <name>Embeddings</name>
    <message>
        <source>Malformed response from the embeddings model.</source>
        <translation>Respuesta mal formada del modelo de incrustaciones.</translation>
    </message>
    <message>
        <source>The embeddings model returned an error.</source>
        <translation>El modelo de incrustaciones ha devuelto un error.</translation>
    </message>
    <message>
        <source>The embeddings model returned no data.</source>
        <translation>El modelo de incrustaciones no ha devuelto datos.</translation>
    </message>
    <message>
        <source>Embeddings are not configured: set an embeddings endpoint and model in AI ▸ Settings.</source>
        <translation>Las incrustaciones no están configuradas: indica un punto de acceso y un modelo de incrustaciones en IA ▸ Preferencias de IA.</translation>
    </message>
</context>
<context>
    <name>Embeds</name>
    <message>
        <source>Unresolved embed: “%1”.</source>
        <translation>Inserción sin resolver: «%1».</translation>
    </message>
    <message>
        <source>Section “%1” not found.</source>
        <translation>No se ha encontrado la sección «%1».</translation>
    </message>
    <message>
        <source>Showing %1×%2 of %3×%4 cells.</source>
        <translation>Mostrando %1×%2 de %3×%4 celdas.</translation>
    </message>
    <message>
        <source>Showing %1×%2 of %3×%4.</source>
        <translation>Mostrando %1×%2 de %3×%4.</translation>
    </message>
    <message>
        <source>Regions: %1</source>
        <translation>Regiones: %1</translation>
    </message>
</context>
<context>
    <name>EncounterDifficulty</name>
    <message>
        <source>Easy</source>
        <translation>Fácil</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Difícil</translation>
    </message>
    <message>
        <source>Deadly</source>
        <translation>Mortal</translation>
    </message>
    <message>
        <source>Trivial</source>
        <translation>Trivial</translation>
    </message>
</context>
<context>
    <name>EntityMerge</name>
    <message>
        <source>Merge entities</source>
        <translation>Combinar entidades</translation>
    </message>
</context>
<context>
    <name>EntityOperations</name>
    <message>
        <source>An entity needs a name that is not blank.</source>
        <translation>Una entidad necesita un nombre que no esté en blanco.</translation>
    </message>
    <message>
        <source>There is no such category in this project.</source>
        <translation>No existe esa categoría en este proyecto.</translation>
    </message>
    <message>
        <source>There is no such entity in this project.</source>
        <translation>No existe esa entidad en este proyecto.</translation>
    </message>
    <message>
        <source>“%1” is locked. Unlock it first to change it.</source>
        <translation>«%1» está bloqueado. Desbloquéalo primero para cambiarlo.</translation>
    </message>
    <message>
        <source>New Entity “%1”</source>
        <translation>Nueva entidad «%1»</translation>
    </message>
    <message>
        <source>The copy of “%1” needs an id of its own.</source>
        <translation>La copia de «%1» necesita un id propio.</translation>
    </message>
    <message>
        <source>Duplicate Entity “%1”</source>
        <translation>Duplicar la entidad «%1»</translation>
    </message>
    <message>
        <source>Rename Entity “%1”</source>
        <translation>Cambiar el nombre de la entidad «%1»</translation>
    </message>
    <message>
        <source>Move Entity “%1”</source>
        <translation>Mover la entidad «%1»</translation>
    </message>
    <message>
        <source>Edit Entity “%1”</source>
        <translation>Editar la entidad «%1»</translation>
    </message>
    <message>
        <source>“%1” is fixed by the category: every entity in it shows the same value, changed on the category.</source>
        <translation>«%1» lo fija la categoría: todas sus entidades muestran el mismo valor, que se cambia en la categoría.</translation>
    </message>
    <message>
        <source>Set “%1” of Entity “%2”</source>
        <translation>Definir «%1» de la entidad «%2»</translation>
    </message>
    <message>
        <source>Set Aliases of Entity “%1”</source>
        <translation>Definir los alias de la entidad «%1»</translation>
    </message>
    <message>
        <source>Set Lifespan of Entity “%1”</source>
        <translation>Definir la vida de la entidad «%1»</translation>
    </message>
    <message>
        <source>Set State Over Time of Entity “%1”</source>
        <translation>Definir el estado en el tiempo de la entidad «%1»</translation>
    </message>
    <message>
        <source>Edit Gallery of Entity “%1”</source>
        <translation>Editar la galería de la entidad «%1»</translation>
    </message>
    <message>
        <source>The image needs an id of its own in this project.</source>
        <translation>La imagen necesita un id propio en este proyecto.</translation>
    </message>
    <message>
        <source>Add Image to Entity “%1”</source>
        <translation>Añadir una imagen a la entidad «%1»</translation>
    </message>
    <message>
        <source>A template needs a name that is not blank.</source>
        <translation>Una plantilla necesita un nombre que no esté en blanco.</translation>
    </message>
    <message>
        <source>Save Entity “%1” as Template</source>
        <translation>Guardar la entidad «%1» como plantilla</translation>
    </message>
    <message>
        <source>An entity cannot be merged into itself.</source>
        <translation>Una entidad no puede combinarse consigo misma.</translation>
    </message>
    <message>
        <source>Merge Entity “%1” into “%2”</source>
        <translation>Combinar la entidad «%1» con «%2»</translation>
    </message>
    <message>
        <source>“%1” and “%2” are visible to different audiences with none in common, so no audience could see the merged entity.</source>
        <translation>«%1» y «%2» son visibles para públicos distintos sin ninguno en común, así que ningún público podría ver la entidad combinada.</translation>
    </message>
    <message>
        <source>“%1” could not be split.</source>
        <translation>No se ha podido dividir «%1».</translation>
    </message>
    <message>
        <source>Split Entity “%1”</source>
        <translation>Dividir la entidad «%1»</translation>
    </message>
    <message>
        <source>Draft Details for Entity “%1”</source>
        <translation>Redactar detalles para la entidad «%1»</translation>
    </message>
    <message>
        <source>There are no entities to add to the codex.</source>
        <translation>No hay entidades que añadir al códice.</translation>
    </message>
    <message>
        <source>Generate Codex from Manuscript</source>
        <translation>Generar el códice a partir del manuscrito</translation>
    </message>
</context>
<context>
    <name>EntityRename</name>
    <message>
        <source>Rename &apos;%1&apos; to &apos;%2&apos;</source>
        <translation>Cambiar el nombre de «%1» a «%2»</translation>
    </message>
</context>
<context>
    <name>EntityTemplateOperations</name>
    <message>
        <source>An entity template needs a name.</source>
        <translation>Una plantilla de entidad necesita un nombre.</translation>
    </message>
    <message>
        <source>Edit Entity Templates</source>
        <translation>Editar plantillas de entidad</translation>
    </message>
</context>
<context>
    <name>EpubWriter</name>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
    <message>
        <source>This publication has no content.</source>
        <translation>Esta publicación no tiene contenido.</translation>
    </message>
    <message>
        <source>Chapter %1</source>
        <translation>Capítulo %1</translation>
    </message>
</context>
<context>
    <name>EventFieldEdits</name>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>The event&apos;s timeline is not in the project.</source>
        <translation>La línea temporal del evento no está en el proyecto.</translation>
    </message>
    <message>
        <source>Add Event “%1”</source>
        <translation>Añadir el evento «%1»</translation>
    </message>
    <message>
        <source>The event is no longer in the project.</source>
        <translation>El evento ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>An event cannot be nested under itself or under an event nested in it.</source>
        <translation>Un evento no puede anidarse en sí mismo ni en un evento anidado en él.</translation>
    </message>
    <message>
        <source>Edit Event “%1”</source>
        <translation>Editar el evento «%1»</translation>
    </message>
</context>
<context>
    <name>EventOperations</name>
    <message>
        <source>The event is no longer in the project.</source>
        <translation>El evento ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Delete Event “%1”</source>
        <translation>Eliminar el evento «%1»</translation>
    </message>
    <message>
        <source>The event “%1” could not be copied.</source>
        <translation>No se ha podido copiar el evento «%1».</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>Duplicate Event “%1”</source>
        <translation>Duplicar el evento «%1»</translation>
    </message>
    <message>
        <source>“%1” is not a colour.</source>
        <translation>«%1» no es un color.</translation>
    </message>
    <message>
        <source>Clear Colour of Event “%1”</source>
        <translation>Quitar el color del evento «%1»</translation>
    </message>
    <message>
        <source>Colour Event “%1”</source>
        <translation>Colorear el evento «%1»</translation>
    </message>
    <message>
        <source>The entity is no longer in the project.</source>
        <translation>La entidad ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>A value needs a field.</source>
        <translation>Un valor necesita un campo.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number.</source>
        <translation>&quot;%1&quot; no es un número.</translation>
    </message>
    <message>
        <source>Record “%1” of “%2”</source>
        <translation>Registrar «%1» de «%2»</translation>
    </message>
</context>
<context>
    <name>ExportImportTools</name>
    <message>
        <source>MCP: import file</source>
        <translation>MCP: importar un archivo</translation>
    </message>
    <message>
        <source>MCP: apply content pack</source>
        <translation>MCP: aplicar un paquete de contenido</translation>
    </message>
</context>
<context>
    <name>FindReplaceTool</name>
    <message>
        <source>find_replace needs non-empty &quot;find&quot; text.</source>
        <translation>find_replace necesita un texto &quot;find&quot; no vacío.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid regular expression: %2</source>
        <translation>«%1» no es una expresión regular válida: %2</translation>
    </message>
    <message>
        <source>MCP: find_replace</source>
        <translation>MCP: find_replace</translation>
    </message>
</context>
<context>
    <name>FolderConversion</name>
    <message>
        <source>Conversion report — %1</source>
        <translation>Informe de conversión — %1</translation>
    </message>
    <message>
        <source>Applied</source>
        <translation>Aplicado</translation>
    </message>
    <message>
        <source>Codex: %1 categories, %2 entities.</source>
        <translation>Códice: %1 categorías, %2 entidades.</translation>
    </message>
    <message>
        <source>Writing: %1 documents (%2 GM-restricted), %3 events, %4 eras, %5 spreadsheets.</source>
        <translation>Escritura: %1 documentos (%2 restringidos al DJ), %3 eventos, %4 eras, %5 hojas de cálculo.</translation>
    </message>
    <message>
        <source>World: %1 sources, %2 tasks, %3 plot threads, %4 languages, %5 stat blocks, %6 roll tables, %7 maps, %8 media.</source>
        <translation>Mundo: %1 fuentes, %2 tareas, %3 tramas, %4 lenguas, %5 fichas de estadísticas, %6 tablas de tiradas, %7 mapas, %8 elementos multimedia.</translation>
    </message>
    <message>
        <source>Convert a Folder with AI</source>
        <translation>Convertir una carpeta con IA</translation>
    </message>
    <message>
        <source>How should the conversion run?

Supervised asks you about each ambiguous file (a PDF, a map image) before deciding, and lets you review everything before it is applied.
Autonomous decides everything itself and reports what it did.</source>
        <translation>¿Cómo debe hacerse la conversión?

La supervisada te pregunta por cada archivo ambiguo (un PDF, una imagen de mapa) antes de decidir, y te deja revisarlo todo antes de aplicarlo.
La autónoma lo decide todo por sí misma e informa de lo que ha hecho.</translation>
    </message>
    <message>
        <source>Supervised (ask me)</source>
        <translation>Supervisada (preguntarme)</translation>
    </message>
    <message>
        <source>Autonomous (don&apos;t ask)</source>
        <translation>Autónoma (no preguntar)</translation>
    </message>
    <message>
        <source>Converting &apos;%1&apos; with AI…</source>
        <translation>Convirtiendo «%1» con IA…</translation>
    </message>
    <message>
        <source>GM</source>
        <translation>DJ</translation>
    </message>
    <message>
        <source>Convert folder with AI</source>
        <translation>Convertir carpeta con IA</translation>
    </message>
    <message>
        <source>Folder converted — one Undo takes it all back.</source>
        <translation>Carpeta convertida: un solo Deshacer lo revierte todo.</translation>
    </message>
    <message>
        <source>Review cancelled — nothing was applied.</source>
        <translation>Revisión cancelada: no se ha aplicado nada.</translation>
    </message>
    <message>
        <source>Folder converted — each stage is its own Undo step.</source>
        <translation>Carpeta convertida: cada etapa es un paso propio de Deshacer.</translation>
    </message>
    <message>
        <source>Convert folder: codex</source>
        <translation>Convertir carpeta: códice</translation>
    </message>
    <message>
        <source>Convert folder: documents</source>
        <translation>Convertir carpeta: documentos</translation>
    </message>
    <message>
        <source>Convert folder: media and sources</source>
        <translation>Convertir carpeta: multimedia y fuentes</translation>
    </message>
    <message>
        <source>Convert folder: timeline</source>
        <translation>Convertir carpeta: línea temporal</translation>
    </message>
    <message>
        <source>Convert folder: spreadsheets</source>
        <translation>Convertir carpeta: hojas de cálculo</translation>
    </message>
    <message>
        <source>Convert folder: planning</source>
        <translation>Convertir carpeta: planificación</translation>
    </message>
    <message>
        <source>Convert folder: game tools</source>
        <translation>Convertir carpeta: herramientas de juego</translation>
    </message>
    <message>
        <source>Conversion Report</source>
        <translation>Informe de conversión</translation>
    </message>
</context>
<context>
    <name>FootnoteOperations</name>
    <message>
        <source>No footnote [^%1] is defined in &apos;%2&apos;.</source>
        <translation>No hay ninguna nota al pie [^%1] definida en «%2».</translation>
    </message>
    <message>
        <source>The &quot;footnote_id&quot; &apos;%1&apos; cannot be cited as [^id]: use an id without blanks, line breaks or the characters [ ] ^, such as fn1 or smith-1998.</source>
        <translation>El &quot;footnote_id&quot; «%1» no puede citarse como [^id]: usa un id sin espacios, saltos de línea ni los caracteres [ ] ^, como fn1 o smith-1998.</translation>
    </message>
    <message>
        <source>Footnote [^%1] is already defined in &apos;%2&apos;; use update_footnote to change it.</source>
        <translation>La nota al pie [^%1] ya está definida en «%2»; usa update_footnote para cambiarla.</translation>
    </message>
    <message>
        <source>Add Footnote to Document “%1”</source>
        <translation>Añadir una nota al pie al documento «%1»</translation>
    </message>
    <message>
        <source>Edit Footnote [^%1] of Document “%2”</source>
        <translation>Editar la nota al pie [^%1] del documento «%2»</translation>
    </message>
    <message>
        <source>Delete Footnote [^%1] from Document “%2”</source>
        <translation>Eliminar la nota al pie [^%1] del documento «%2»</translation>
    </message>
</context>
<context>
    <name>FootnoteVariantTools</name>
    <message>
        <source>%1 needs &quot;footnote_id&quot; (the footnote&apos;s id).</source>
        <translation>%1 necesita &quot;footnote_id&quot; (el id de la nota al pie).</translation>
    </message>
    <message>
        <source>No footnote [^%1] is defined in &apos;%2&apos;.</source>
        <translation>No hay ninguna nota al pie [^%1] definida en «%2».</translation>
    </message>
</context>
<context>
    <name>GeneratedMedia</name>
    <message>
        <source>Image Generation Not Configured</source>
        <translation>Generación de imágenes sin configurar</translation>
    </message>
    <message>
        <source>No image endpoint is configured. Open AI Settings now?</source>
        <translation>No hay ningún servicio de imágenes configurado. ¿Abrir ahora las preferencias de IA?</translation>
    </message>
    <message>
        <source>Generate Image</source>
        <translation>Generar imagen</translation>
    </message>
    <message>
        <source>Describe the image to generate:</source>
        <translation>Describe la imagen que quieres generar:</translation>
    </message>
    <message>
        <source>Generating image…</source>
        <translation>Generando imagen…</translation>
    </message>
    <message>
        <source>The generated image could not be retrieved.</source>
        <translation>No se ha podido obtener la imagen generada.</translation>
    </message>
    <message>
        <source>Inserted the generated image.</source>
        <translation>Se ha insertado la imagen generada.</translation>
    </message>
    <message>
        <source>Save Generated Image</source>
        <translation>Guardar imagen generada</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>Imagen PNG (*.png)</translation>
    </message>
    <message>
        <source>Could not save the generated image.</source>
        <translation>No se ha podido guardar la imagen generada.</translation>
    </message>
    <message>
        <source>Voice Generation Not Configured</source>
        <translation>Generación de voz sin configurar</translation>
    </message>
    <message>
        <source>No speech endpoint is configured. Open AI Settings now?</source>
        <translation>No hay ningún servicio de voz configurado. ¿Abrir ahora las preferencias de IA?</translation>
    </message>
    <message>
        <source>Generate Speech</source>
        <translation>Generar voz</translation>
    </message>
    <message>
        <source>There is no text to speak. Select some text, or open a document.</source>
        <translation>No hay texto que leer en voz alta. Selecciona un texto o abre un documento.</translation>
    </message>
    <message>
        <source>Generating speech…</source>
        <translation>Generando voz…</translation>
    </message>
    <message>
        <source>No audio was returned.</source>
        <translation>No se ha recibido audio.</translation>
    </message>
    <message>
        <source>Save Speech Audio</source>
        <translation>Guardar audio de voz</translation>
    </message>
    <message>
        <source>Audio (*.mp3 *.wav *.opus)</source>
        <translation>Audio (*.mp3 *.wav *.opus)</translation>
    </message>
    <message>
        <source>Saved the generated speech.</source>
        <translation>Se ha guardado la voz generada.</translation>
    </message>
    <message>
        <source>Could not save the generated speech.</source>
        <translation>No se ha podido guardar la voz generada.</translation>
    </message>
</context>
<context>
    <name>GlyphLayout</name>
    <message>
        <source>The glyph size must be above 0 and at most %1; %2 is not.</source>
        <translation>El tamaño del glifo debe ser mayor que 0 y como máximo %1; %2 no lo es.</translation>
    </message>
    <message>
        <source>The letter spacing must be from -%1 to %1 times the glyph size; %2 is not.</source>
        <translation>El espaciado entre letras debe estar entre -%1 y %1 veces el tamaño del glifo; %2 no lo está.</translation>
    </message>
    <message>
        <source>The word spacing must be from -%1 to %1 times the glyph size; %2 is not.</source>
        <translation>El espaciado entre palabras debe estar entre -%1 y %1 veces el tamaño del glifo; %2 no lo está.</translation>
    </message>
    <message>
        <source>The line spacing must be from -%1 to %1 times the glyph size; %2 is not.</source>
        <translation>El interlineado debe estar entre -%1 y %1 veces el tamaño del glifo; %2 no lo está.</translation>
    </message>
    <message>
        <source>The line width must be at most %1 (0 or less for no wrapping); %2 is not.</source>
        <translation>La anchura de línea debe ser como máximo %1 (0 o menos para no ajustar); %2 no lo es.</translation>
    </message>
    <message>
        <source>A specimen sheet has 1 to %1 columns; %2 is not.</source>
        <translation>Una hoja de muestra tiene de 1 a %1 columnas; %2 no.</translation>
    </message>
</context>
<context>
    <name>GlyphToolPalette</name>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Freehand (F)</source>
        <translation>A mano alzada (F)</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Line (L)</source>
        <translation>Línea (L)</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rect.</translation>
    </message>
    <message>
        <source>Rectangle (R)</source>
        <translation>Rectángulo (R)</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>Redond.</translation>
    </message>
    <message>
        <source>Rounded rectangle</source>
        <translation>Rectángulo redondeado</translation>
    </message>
    <message>
        <source>Oval</source>
        <translation>Óvalo</translation>
    </message>
    <message>
        <source>Ellipse (O)</source>
        <translation>Elipse (O)</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Círculo</translation>
    </message>
    <message>
        <source>Poly</source>
        <translation>Políg.</translation>
    </message>
    <message>
        <source>Regular polygon</source>
        <translation>Polígono regular</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Estrella</translation>
    </message>
    <message>
        <source>Arc</source>
        <translation>Arco</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Pluma</translation>
    </message>
    <message>
        <source>Bezier pen (P) -- click for a corner, drag for a curve; double-click or Enter to finish</source>
        <translation>Pluma Bézier (P): clic para una esquina, arrastra para una curva; doble clic o Intro para terminar</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Líneas</translation>
    </message>
    <message>
        <source>Polyline -- click each corner; double-click or Enter to finish</source>
        <translation>Polilínea: haz clic en cada esquina; doble clic o Intro para terminar</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Eraser (E)</source>
        <translation>Goma (E)</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>Marquee select (V)</source>
        <translation>Selección con marco (V)</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>Lasso select</source>
        <translation>Selección con lazo</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Edit points (A) -- drag to move, double-click to insert, Alt-click to delete</source>
        <translation>Editar puntos (A): arrastra para mover, doble clic para insertar, Alt+clic para eliminar</translation>
    </message>
</context>
<context>
    <name>GoalOperations</name>
    <message>
        <source>Set Writing Goal</source>
        <translation>Definir el objetivo de escritura</translation>
    </message>
</context>
<context>
    <name>GridOperations</name>
    <message>
        <source>A row cannot be inserted here: it would push cells past the last row a sheet can have.</source>
        <translation>No se puede insertar una fila aquí: desplazaría celdas más allá de la última fila que puede tener una hoja.</translation>
    </message>
    <message>
        <source>A column cannot be inserted here: it would push cells past the last column a sheet can have.</source>
        <translation>No se puede insertar una columna aquí: desplazaría celdas más allá de la última columna que puede tener una hoja.</translation>
    </message>
</context>
<context>
    <name>HeadingSplit</name>
    <message>
        <source>Section %1</source>
        <translation>Sección %1</translation>
    </message>
</context>
<context>
    <name>HealthReport</name>
    <message>
        <source>(unassigned)</source>
        <translation>(sin asignar)</translation>
    </message>
    <message>
        <source>Hard-to-read sentences</source>
        <translation>Frases difíciles de leer</translation>
    </message>
    <message>
        <source>Passive voice</source>
        <translation>Voz pasiva</translation>
    </message>
    <message>
        <source>Crutch words</source>
        <translation>Muletillas</translation>
    </message>
    <message>
        <source>Repeated words</source>
        <translation>Palabras repetidas</translation>
    </message>
    <message>
        <source>Wordy phrases</source>
        <translation>Expresiones rebuscadas</translation>
    </message>
    <message>
        <source>Weak adverbs</source>
        <translation>Adverbios débiles</translation>
    </message>
    <message>
        <source>Clichés</source>
        <translation>Clichés</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>Manuscript Health Report</source>
        <translation>Informe de salud del manuscrito</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Metric</source>
        <translation>Métrica</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Total words</source>
        <translation>Palabras en total</translation>
    </message>
    <message>
        <source>Total characters</source>
        <translation>Caracteres en total</translation>
    </message>
    <message>
        <source>Average words per document</source>
        <translation>Media de palabras por documento</translation>
    </message>
    <message>
        <source>Longest document</source>
        <translation>Documento más largo</translation>
    </message>
    <message>
        <source>%1 words</source>
        <translation>%1 palabras</translation>
    </message>
    <message>
        <source>Shortest document</source>
        <translation>Documento más corto</translation>
    </message>
    <message>
        <source>Dialogue and narration</source>
        <translation>Diálogo y narración</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Medida</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Palabras</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Proporción</translation>
    </message>
    <message>
        <source>Dialogue</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Narration</source>
        <translation>Narración</translation>
    </message>
    <message>
        <source>Readability</source>
        <translation>Legibilidad</translation>
    </message>
    <message>
        <source>Flesch Reading Ease</source>
        <translation>Facilidad de lectura de Flesch</translation>
    </message>
    <message>
        <source>%1 (higher is easier)</source>
        <translation>%1 (cuanto más alto, más fácil)</translation>
    </message>
    <message>
        <source>Flesch–Kincaid Grade</source>
        <translation>Nivel de Flesch–Kincaid</translation>
    </message>
    <message>
        <source>Average words per sentence</source>
        <translation>Media de palabras por frase</translation>
    </message>
    <message>
        <source>Average syllables per word</source>
        <translation>Media de sílabas por palabra</translation>
    </message>
    <message>
        <source>Point-of-view balance</source>
        <translation>Equilibrio de puntos de vista</translation>
    </message>
    <message>
        <source>Point of view</source>
        <translation>Punto de vista</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Escenas</translation>
    </message>
    <message>
        <source>Writing style</source>
        <translation>Estilo de escritura</translation>
    </message>
    <message>
        <source>No style issues flagged.</source>
        <translation>No se ha señalado ningún problema de estilo.</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>World coverage</source>
        <translation>Cobertura del mundo</translation>
    </message>
    <message>
        <source>Entities</source>
        <translation>Entidades</translation>
    </message>
    <message>
        <source>Under-developed entities</source>
        <translation>Entidades poco desarrolladas</translation>
    </message>
    <message>
        <source>Timelines</source>
        <translation>Líneas temporales</translation>
    </message>
    <message>
        <source>Timeline events</source>
        <translation>Sucesos de las líneas temporales</translation>
    </message>
</context>
<context>
    <name>HelpModule</name>
    <message>
        <source>Codex</source>
        <translation>Códice</translation>
    </message>
    <message>
        <source>Your world bible: characters, places, items and factions. Type a name in your prose and it links here automatically.</source>
        <translation>La biblia de tu mundo: personajes, lugares, objetos y facciones. Escribe un nombre en tu prosa y se vinculará aquí automáticamente.</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Write here. Rich text and distraction-free, saved as plain text, and every change is undoable.</source>
        <translation>Escribe aquí. Texto enriquecido y sin distracciones, guardado como texto sin formato, y cada cambio se puede deshacer.</translation>
    </message>
    <message>
        <source>Inspector</source>
        <translation>Inspector</translation>
    </message>
    <message>
        <source>Details for whatever you select -- an entity&apos;s fields, or a document&apos;s synopsis and word goal.</source>
        <translation>Detalles de lo que selecciones: los campos de una entidad, o la sinopsis y el objetivo de palabras de un documento.</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Línea temporal</translation>
    </message>
    <message>
        <source>A validating chronology on custom calendars; clashes such as two-places-at-once or impossible lifespans are flagged for you.</source>
        <translation>Una cronología validada con calendarios propios; se te avisa de choques como estar en dos sitios a la vez o vidas imposibles.</translation>
    </message>
    <message>
        <source>Maps</source>
        <translation>Mapas</translation>
    </message>
    <message>
        <source>Draw regions, routes and pins, and link them to your codex and timeline.</source>
        <translation>Dibuja regiones, rutas y chinchetas, y vincúlalas a tu códice y a tu línea temporal.</translation>
    </message>
    <message>
        <source>Board &amp; Submissions</source>
        <translation>Tablero y envíos</translation>
    </message>
    <message>
        <source>Plan with a kanban board; the Submissions tab tracks your queries to agents and publishers.</source>
        <translation>Planifica con un tablero kanban; la pestaña Envíos sigue tus propuestas a agentes y editoriales.</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>IA</translation>
    </message>
    <message>
        <source>Bring-your-own-provider AI: ask about your world, brainstorm, and keep your prose and canon in sync. Set it up in Edit ▸ Preferences.</source>
        <translation>IA con tu propio proveedor: pregunta sobre tu mundo, genera ideas y mantén sincronizados tu prosa y tu canon. Configúrala en Edición ▸ Preferencias.</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Estadísticas</translation>
    </message>
    <message>
        <source>Track word counts, streaks, goals and pacing as you write.</source>
        <translation>Sigue el número de palabras, las rachas, los objetivos y el ritmo mientras escribes.</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>&lt;table cellspacing=6&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+O&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Open project&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+S&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Save · &lt;b&gt;Ctrl+Shift+S&lt;/b&gt; Save As&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+P&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Quick Open&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+F&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Find &amp;amp; Replace&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+B / I / U&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Bold · Italic · Underline&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+K&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Insert hyperlink&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+L / E / R / J&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Align left · centre · right · justify&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+D&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Today&apos;s note&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+↑ / ↓&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Move document up · down&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+← / →&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Promote · demote document&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;table cellspacing=6&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+O&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Abrir proyecto&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+S&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Guardar · &lt;b&gt;Ctrl+Shift+S&lt;/b&gt; Guardar como&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+P&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Apertura rápida&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+F&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Buscar y sustituir&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+B / I / U&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Negrita · Cursiva · Subrayado&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+K&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Insertar hipervínculo&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+L / E / R / J&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Alinear a la izquierda · centrar · a la derecha · justificar&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+D&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Nota de hoy&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+↑ / ↓&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Subir · bajar documento&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+← / →&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Subir · bajar de nivel el documento&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
</context>
<context>
    <name>HttpAiProvider</name>
    <message>
        <source>AI is not configured: set an endpoint and model in AI ▸ Settings.</source>
        <translation>La IA no está configurada: indica un punto de acceso y un modelo en IA ▸ Preferencias de IA.</translation>
    </message>
</context>
<context>
    <name>ImageGeneration</name>
    <message>
        <source>Malformed response from the image model.</source>
        <translation>Respuesta mal formada del modelo de imágenes.</translation>
    </message>
    <message>
        <source>The image model returned an error.</source>
        <translation>El modelo de imágenes ha devuelto un error.</translation>
    </message>
    <message>
        <source>The image model returned no image.</source>
        <translation>El modelo de imágenes no ha devuelto ninguna imagen.</translation>
    </message>
    <message>
        <source>The image model returned neither image data nor a URL.</source>
        <translation>El modelo de imágenes no ha devuelto ni datos de imagen ni una URL.</translation>
    </message>
    <message>
        <source>Image generation is not configured: set an image endpoint and model in AI ▸ Settings.</source>
        <translation>La generación de imágenes no está configurada: indica un punto de acceso y un modelo de imágenes en IA ▸ Preferencias de IA.</translation>
    </message>
    <message>
        <source>Provide a prompt describing the image to generate.</source>
        <translation>Indica una descripción de la imagen que se va a generar.</translation>
    </message>
    <message>
        <source>Could not download the generated image.</source>
        <translation>No se ha podido descargar la imagen generada.</translation>
    </message>
</context>
<context>
    <name>ImportExportModule</name>
    <message>
        <source>Could not write the selected file %1: %2.</source>
        <translation>No se ha podido escribir el archivo seleccionado %1: %2.</translation>
    </message>
    <message>
        <source>Open a screenplay document first (Documents ▸ More ▾ ▸ Change Kind… ▸ screenplay, or right-click the document).</source>
        <translation>Abre primero un documento de guion (Documentos ▸ Más ▾ ▸ Cambiar tipo… ▸ guion, o clic derecho en el documento).</translation>
    </message>
    <message>
        <source>Writing %1…</source>
        <translation>Escribiendo %1…</translation>
    </message>
    <message>
        <source>Export Manuscript Health Report</source>
        <translation>Exportar informe de salud del manuscrito</translation>
    </message>
    <message>
        <source>Markdown (*.md);;HTML (*.html)</source>
        <translation>Markdown (*.md);;HTML (*.html)</translation>
    </message>
    <message>
        <source>Manuscript Health Report</source>
        <translation>Informe de salud del manuscrito</translation>
    </message>
    <message>
        <source>Export Health Report</source>
        <translation>Exportar informe de salud</translation>
    </message>
    <message>
        <source>Exported manuscript health report to %1</source>
        <translation>Se ha exportado el informe de salud del manuscrito a %1</translation>
    </message>
    <message>
        <source>Export Manuscript</source>
        <translation>Exportar manuscrito</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>HTML (*.html)</source>
        <translation>HTML (*.html)</translation>
    </message>
    <message>
        <source>Word document (*.docx)</source>
        <translation>Documento de Word (*.docx)</translation>
    </message>
    <message>
        <source>EPUB e-book (*.epub)</source>
        <translation>Libro electrónico EPUB (*.epub)</translation>
    </message>
    <message>
        <source>Rich Text Format (*.rtf)</source>
        <translation>Formato de texto enriquecido (*.rtf)</translation>
    </message>
    <message>
        <source>Exporting %1…</source>
        <translation>Exportando %1…</translation>
    </message>
    <message>
        <source>Exported manuscript to %1</source>
        <translation>Se ha exportado el manuscrito a %1</translation>
    </message>
    <message>
        <source>Export Screenplay</source>
        <translation>Exportar guion</translation>
    </message>
    <message>
        <source>PDF Document (*.pdf);;Fountain (*.fountain);;Final Draft (*.fdx)</source>
        <translation>Documento PDF (*.pdf);;Fountain (*.fountain);;Final Draft (*.fdx)</translation>
    </message>
    <message>
        <source>Rev. %1</source>
        <translation>Rev. %1</translation>
    </message>
    <message>
        <source>Exported screenplay to %1</source>
        <translation>Se ha exportado el guion a %1</translation>
    </message>
    <message>
        <source>Everyone (full site)</source>
        <translation>Todos (sitio completo)</translation>
    </message>
    <message>
        <source>Export Website</source>
        <translation>Exportar sitio web</translation>
    </message>
    <message>
        <source>Export for:</source>
        <translation>Exportar para:</translation>
    </message>
    <message>
        <source>Choose a folder for the exported website</source>
        <translation>Elige una carpeta para el sitio web exportado</translation>
    </message>
    <message>
        <source>Writing the website…</source>
        <translation>Escribiendo el sitio web…</translation>
    </message>
    <message>
        <source>Exported website (%1 pages, %2 images) to %3</source>
        <translation>Se ha exportado el sitio web (%1 páginas, %2 imágenes) a %3</translation>
    </message>
    <message>
        <source>Import Screenplay</source>
        <translation>Importar guion</translation>
    </message>
    <message>
        <source>Screenplay files (*.fountain *.spmd *.fdx);;Fountain (*.fountain *.spmd);;Final Draft (*.fdx);;All files (*)</source>
        <translation>Archivos de guion (*.fountain *.spmd *.fdx);;Fountain (*.fountain *.spmd);;Final Draft (*.fdx);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Could not open the selected file.</source>
        <translation>No se ha podido abrir el archivo seleccionado.</translation>
    </message>
    <message>
        <source>Importing %1…</source>
        <translation>Importando %1…</translation>
    </message>
    <message>
        <source>Import Plain Text</source>
        <translation>Importar texto sin formato</translation>
    </message>
    <message>
        <source>Text files (*.txt *.text);;All files (*)</source>
        <translation>Archivos de texto (*.txt *.text);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Imported a document.</source>
        <translation>Se ha importado un documento.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n scene(s).</source>
        <translation>
            <numerusform>Se ha importado %n escena.</numerusform>
            <numerusform>Se han importado %n escenas.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import Obsidian Vault</source>
        <translation>Importar almacén de Obsidian</translation>
    </message>
    <message>
        <source>No Markdown (.md) notes were found in that folder.</source>
        <translation>No se han encontrado notas de Markdown (.md) en esa carpeta.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n note(s) and folder(s).</source>
        <translation>
            <numerusform>Se ha importado %n nota o carpeta.</numerusform>
            <numerusform>Se han importado %n notas y carpetas.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import yWriter</source>
        <translation>Importar yWriter</translation>
    </message>
    <message>
        <source>yWriter projects (*.yw7 *.yw6);;All files (*)</source>
        <translation>Proyectos de yWriter (*.yw7 *.yw6);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>That file is not a complete yWriter project; nothing was imported.</source>
        <translation>Ese archivo no es un proyecto de yWriter completo; no se ha importado nada.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n chapter(s) and scene(s).</source>
        <translation>
            <numerusform>Se ha importado %n capítulo o escena.</numerusform>
            <numerusform>Se han importado %n capítulos y escenas.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import Scrivener Project</source>
        <translation>Importar proyecto de Scrivener</translation>
    </message>
    <message>
        <source>No Scrivener binder (.scrivx) was found in that folder, or it was empty.</source>
        <translation>No se ha encontrado ningún archivador de Scrivener (.scrivx) en esa carpeta, o estaba vacío.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n document(s) from Scrivener.</source>
        <translation>
            <numerusform>Se ha importado %n documento de Scrivener.</numerusform>
            <numerusform>Se han importado %n documentos de Scrivener.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import Word Document</source>
        <translation>Importar documento de Word</translation>
    </message>
    <message>
        <source>Word documents (*.docx);;All files (*)</source>
        <translation>Documentos de Word (*.docx);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>That file could not be read as a Word document (it is damaged, too large when unpacked, or uses XML entities); nothing was imported.</source>
        <translation>No se ha podido leer ese archivo como documento de Word (está dañado, es demasiado grande una vez descomprimido o usa entidades XML); no se ha importado nada.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n section(s) from the Word document.</source>
        <translation>
            <numerusform>Se ha importado %n sección del documento de Word.</numerusform>
            <numerusform>Se han importado %n secciones del documento de Word.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import Notion Export</source>
        <translation>Importar exportación de Notion</translation>
    </message>
    <message>
        <source>No Markdown (.md) pages were found in that folder.</source>
        <translation>No se han encontrado páginas de Markdown (.md) en esa carpeta.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n page(s) and folder(s).</source>
        <translation>
            <numerusform>Se ha importado %n página o carpeta.</numerusform>
            <numerusform>Se han importado %n páginas y carpetas.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import Manuskript Project</source>
        <translation>Importar proyecto de Manuskript</translation>
    </message>
    <message>
        <source>Import Manuskript</source>
        <translation>Importar Manuskript</translation>
    </message>
    <message>
        <source>That folder is not a Manuskript project (no MANUSKRIPT file).</source>
        <translation>Esa carpeta no es un proyecto de Manuskript (falta el archivo MANUSKRIPT).</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n item(s) from Manuskript.</source>
        <translation>
            <numerusform>Se ha importado %n elemento de Manuskript.</numerusform>
            <numerusform>Se han importado %n elementos de Manuskript.</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose a content pack folder</source>
        <translation>Elige una carpeta de paquete de contenido</translation>
    </message>
    <message>
        <source>Apply Content Pack</source>
        <translation>Aplicar paquete de contenido</translation>
    </message>
    <message>
        <source>Could not read a content pack in that folder.</source>
        <translation>No se ha podido leer un paquete de contenido en esa carpeta.</translation>
    </message>
    <message>
        <source>Nothing to add — “%1” is already part of this project.</source>
        <translation>No hay nada que añadir: «%1» ya forma parte de este proyecto.</translation>
    </message>
    <message>
        <source>Apply “%1”? It adds %2 categories and %3 objects (%4 already present, skipped).</source>
        <translation>¿Aplicar «%1»? Añade %2 categorías y %3 objetos (%4 ya presentes, omitidos).</translation>
    </message>
    <message>
        <source>Applied content pack ‘%1’ (%2 objects, %3 categories)</source>
        <translation>Se ha aplicado el paquete de contenido «%1» (%2 objetos, %3 categorías)</translation>
    </message>
</context>
<context>
    <name>ImportTools</name>
    <message>
        <source>&apos;%1&apos; is too large to import: a folder import reads at most %2 files, %3 MB and %4 levels of folders. Import a smaller folder.</source>
        <translation>«%1» es demasiado grande para importarlo: la importación de una carpeta lee como máximo %2 archivos, %3 MB y %4 niveles de carpetas. Importa una carpeta más pequeña.</translation>
    </message>
    <message>
        <source>Could not tell what to import from that folder; pass &quot;format&quot; (obsidian, notion, manuskript, or scrivener).</source>
        <translation>No se ha podido saber qué importar de esa carpeta; pasa &quot;format&quot; (obsidian, notion, manuskript o scrivener).</translation>
    </message>
    <message>
        <source>Unsupported file type &apos;.%1&apos;; supported: .txt/.md, .html/.htm, .pdf, .yw7/.yw6, .docx, .scrivx, .bib (or pass &quot;format&quot;).</source>
        <translation>Tipo de archivo no admitido «.%1»; se admiten: .txt/.md, .html/.htm, .pdf, .yw7/.yw6, .docx, .scrivx, .bib (o pasa &quot;format&quot;).</translation>
    </message>
    <message>
        <source>Unknown &quot;split&quot; &apos;%1&apos;; use none, auto, or h1..h6.</source>
        <translation>&quot;split&quot; desconocido «%1»; usa none, auto o h1..h6.</translation>
    </message>
    <message>
        <source>No extractable text was found in &apos;%1&apos; (it may be a scan of images).</source>
        <translation>No se ha encontrado texto extraíble en «%1» (puede que sea un escaneado de imágenes).</translation>
    </message>
    <message>
        <source>No Markdown (.md) pages were found in &apos;%1&apos;.</source>
        <translation>No se han encontrado páginas Markdown (.md) en «%1».</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a Manuskript project (no MANUSKRIPT file).</source>
        <translation>«%1» no es un proyecto de Manuskript (no tiene archivo MANUSKRIPT).</translation>
    </message>
</context>
<context>
    <name>JsonFile</name>
    <message>
        <source>Cannot read file: %1</source>
        <translation>No se puede leer el archivo: %1</translation>
    </message>
    <message>
        <source>Invalid JSON in file: %1</source>
        <translation>JSON no válido en el archivo: %1</translation>
    </message>
    <message>
        <source>Could not write &apos;%1&apos; (it may be locked by another program -- the desktop app, a sync client, or antivirus).</source>
        <translation>No se ha podido escribir «%1» (puede que otro programa lo tenga bloqueado: la aplicación de escritorio, un cliente de sincronización o un antivirus).</translation>
    </message>
</context>
<context>
    <name>KeychainSecretStore</name>
    <message>
        <source>The system&apos;s secret store could not be used: %1</source>
        <translation>No se ha podido usar el almacén de secretos del sistema: %1</translation>
    </message>
</context>
<context>
    <name>LanguageArgs</name>
    <message>
        <source>set_grammar: &apos;%1&apos; is not a valid %2.</source>
        <translation>set_grammar: «%1» no es un %2 válido.</translation>
    </message>
    <message>
        <source>min_syllables must be at least 1.</source>
        <translation>min_syllables debe ser al menos 1.</translation>
    </message>
    <message>
        <source>max_syllables (%1) must be at least min_syllables (%2).</source>
        <translation>max_syllables (%1) debe ser al menos min_syllables (%2).</translation>
    </message>
    <message>
        <source>Every lexicon entry needs a non-empty &quot;word&quot; and &quot;gloss&quot;.</source>
        <translation>Cada entrada del léxico necesita un &quot;word&quot; y un &quot;gloss&quot; no vacíos.</translation>
    </message>
    <message>
        <source>set_grammar: every position class needs a &quot;role&quot;.</source>
        <translation>set_grammar: cada clase de posición necesita un &quot;role&quot;.</translation>
    </message>
    <message>
        <source>set_grammar: &apos;%1&apos; is not a valid rule type. Use none, prefix, suffix, circumfix, replacement, or root (a feature carried by a whole root in a slot).</source>
        <translation>set_grammar: «%1» no es un tipo de regla válido. Usa none, prefix, suffix, circumfix, replacement o root (un rasgo que lleva toda una raíz en una casilla).</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>System default</source>
        <translation>Predeterminado del sistema</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lengua</translation>
    </message>
    <message>
        <source>The interface language will change to “%1” when you restart Inkwarden.</source>
        <translation>El idioma de la interfaz cambiará a «%1» cuando reinicies Inkwarden.</translation>
    </message>
</context>
<context>
    <name>LanguageOperations</name>
    <message>
        <source>The language no longer exists.</source>
        <translation>La lengua ya no existe.</translation>
    </message>
    <message>
        <source>A language needs a name.</source>
        <translation>Una lengua necesita un nombre.</translation>
    </message>
    <message>
        <source>That word is no longer in the lexicon.</source>
        <translation>Esa palabra ya no está en el léxico.</translation>
    </message>
    <message>
        <source>Add Word “%1” to “%2”</source>
        <translation>Añadir la palabra «%1» a «%2»</translation>
    </message>
    <message numerus="yes">
        <source>Add %n Words to “%1”</source>
        <translation>
            <numerusform>Añadir %n palabra a «%1»</numerusform>
            <numerusform>Añadir %n palabras a «%1»</numerusform>
        </translation>
    </message>
    <message>
        <source>Edit Word “%1” in “%2”</source>
        <translation>Editar la palabra «%1» en «%2»</translation>
    </message>
    <message>
        <source>Remove Word “%1” from “%2”</source>
        <translation>Quitar la palabra «%1» de «%2»</translation>
    </message>
    <message>
        <source>Rename Language “%1” to “%2”</source>
        <translation>Cambiar el nombre de la lengua «%1» a «%2»</translation>
    </message>
    <message>
        <source>Edit Language “%1”</source>
        <translation>Editar la lengua «%1»</translation>
    </message>
    <message>
        <source>Add Glyph “%1” to “%2”</source>
        <translation>Añadir el glifo «%1» a «%2»</translation>
    </message>
    <message>
        <source>Remove Glyph “%1” from “%2”</source>
        <translation>Quitar el glifo «%1» de «%2»</translation>
    </message>
    <message>
        <source>Edit Glyph “%1” in “%2”</source>
        <translation>Editar el glifo «%1» en «%2»</translation>
    </message>
    <message>
        <source>Edit Part “%1” in “%2”</source>
        <translation>Editar la parte «%1» en «%2»</translation>
    </message>
    <message>
        <source>Edit Script of “%1”</source>
        <translation>Editar la escritura de «%1»</translation>
    </message>
    <message>
        <source>Add Language “%1”</source>
        <translation>Añadir la lengua «%1»</translation>
    </message>
    <message>
        <source>A daughter language needs at least one sound change.</source>
        <translation>Una lengua hija necesita al menos un cambio fonético.</translation>
    </message>
    <message>
        <source>Derive Language “%1” from “%2”</source>
        <translation>Derivar la lengua «%1» de «%2»</translation>
    </message>
    <message>
        <source>There are no words to add.</source>
        <translation>No hay palabras que añadir.</translation>
    </message>
    <message>
        <source>A word needs a headword.</source>
        <translation>Una palabra necesita un lema.</translation>
    </message>
    <message>
        <source>“%1” already has a word “%2”.</source>
        <translation>«%1» ya tiene una palabra «%2».</translation>
    </message>
    <message>
        <source>Set Phonotactics of “%1”</source>
        <translation>Definir la fonotáctica de «%1»</translation>
    </message>
    <message>
        <source>Set Sound Changes of “%1”</source>
        <translation>Definir los cambios fonéticos de «%1»</translation>
    </message>
    <message>
        <source>Set Grammar of “%1”</source>
        <translation>Definir la gramática de «%1»</translation>
    </message>
    <message>
        <source>Set Orthography of “%1”</source>
        <translation>Definir la ortografía de «%1»</translation>
    </message>
    <message>
        <source>An articulation belongs to a named glyph.</source>
        <translation>Una articulación pertenece a un glifo con nombre.</translation>
    </message>
    <message>
        <source>Edit Articulation of “%1” in “%2”</source>
        <translation>Editar la articulación de «%1» en «%2»</translation>
    </message>
    <message>
        <source>Import Script into “%1”</source>
        <translation>Importar la escritura en «%1»</translation>
    </message>
</context>
<context>
    <name>LanguageReadTools</name>
    <message>
        <source>%1 needs &quot;language&quot; and &quot;word&quot;.</source>
        <translation>%1 necesita &quot;language&quot; y &quot;word&quot;.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has no lexicon entry for &apos;%2&apos;.</source>
        <translation>«%1» no tiene ninguna entrada de léxico para «%2».</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has %2 lexicon entries for &apos;%3&apos; (glosses: %4); pass &quot;gloss&quot; with the gloss of the one you mean.</source>
        <translation>«%1» tiene %2 entradas de léxico para «%3» (glosas: %4); pasa &quot;gloss&quot; con la glosa de la que quieres.</translation>
    </message>
</context>
<context>
    <name>LanguageTools</name>
    <message>
        <source>MCP: add lexicon words</source>
        <translation>MCP: añadir palabras al léxico</translation>
    </message>
    <message>
        <source>MCP: update lexicon word</source>
        <translation>MCP: actualizar una palabra del léxico</translation>
    </message>
    <message>
        <source>MCP: remove lexicon word</source>
        <translation>MCP: quitar una palabra del léxico</translation>
    </message>
    <message>
        <source>MCP: create language</source>
        <translation>MCP: crear una lengua</translation>
    </message>
    <message>
        <source>MCP: update language</source>
        <translation>MCP: actualizar una lengua</translation>
    </message>
    <message>
        <source>MCP: generate vocabulary</source>
        <translation>MCP: generar vocabulario</translation>
    </message>
    <message>
        <source>MCP: derive daughter language</source>
        <translation>MCP: derivar una lengua hija</translation>
    </message>
    <message>
        <source>MCP: upsert glyph</source>
        <translation>MCP: crear o actualizar un glifo</translation>
    </message>
    <message>
        <source>MCP: remove glyph</source>
        <translation>MCP: quitar un glifo</translation>
    </message>
    <message>
        <source>MCP: set script metrics</source>
        <translation>MCP: definir las medidas de la escritura</translation>
    </message>
    <message>
        <source>MCP: set script primitives</source>
        <translation>MCP: definir las primitivas de la escritura</translation>
    </message>
    <message>
        <source>MCP: set phonotactics</source>
        <translation>MCP: definir la fonotáctica</translation>
    </message>
    <message>
        <source>MCP: set sound changes</source>
        <translation>MCP: definir los cambios fonéticos</translation>
    </message>
    <message>
        <source>MCP: set grammar</source>
        <translation>MCP: definir la gramática</translation>
    </message>
    <message>
        <source>MCP: set orthography</source>
        <translation>MCP: definir la ortografía</translation>
    </message>
    <message>
        <source>MCP: set writing system</source>
        <translation>MCP: definir el sistema de escritura</translation>
    </message>
</context>
<context>
    <name>LibraryFolder</name>
    <message>
        <source>No folder was chosen.</source>
        <translation>No se ha elegido ninguna carpeta.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>La carpeta &quot;%1&quot; no existe.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a file, not a folder.</source>
        <translation>&quot;%1&quot; es un archivo, no una carpeta.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be read.</source>
        <translation>No se puede leer la carpeta &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is this project&apos;s own folder; a project cannot be mounted into itself.</source>
        <translation>&quot;%1&quot; es la propia carpeta de este proyecto; un proyecto no puede montarse en sí mismo.</translation>
    </message>
</context>
<context>
    <name>LibraryModule</name>
    <message>
        <source>%1 made no module</source>
        <translation>%1 no ha creado ningún módulo</translation>
    </message>
    <message>
        <source>%1 was not found</source>
        <translation>No se ha encontrado %1</translation>
    </message>
    <message>
        <source>%1 is not a feature library</source>
        <translation>%1 no es una biblioteca de funciones</translation>
    </message>
    <message>
        <source>%1 does not offer the panel %2</source>
        <translation>%1 no ofrece el panel %2</translation>
    </message>
    <message>
        <source>This panel could not be loaded: %1</source>
        <translation>No se ha podido cargar este panel: %1</translation>
    </message>
    <message>
        <source>This command could not be loaded: %1</source>
        <translation>No se ha podido cargar esta orden: %1</translation>
    </message>
</context>
<context>
    <name>LibraryOperations</name>
    <message>
        <source>Change Mounted Libraries</source>
        <translation>Cambiar las bibliotecas montadas</translation>
    </message>
</context>
<context>
    <name>ManageContinuityRulesDialog</name>
    <message>
        <source>must be</source>
        <translation>debe ser</translation>
    </message>
    <message>
        <source>must not be</source>
        <translation>no debe ser</translation>
    </message>
    <message>
        <source>must contain</source>
        <translation>debe contener</translation>
    </message>
    <message>
        <source>must not contain</source>
        <translation>no debe contener</translation>
    </message>
    <message>
        <source>must be less than</source>
        <translation>debe ser menor que</translation>
    </message>
    <message>
        <source>must be at most</source>
        <translation>debe ser como máximo</translation>
    </message>
    <message>
        <source>must be greater than</source>
        <translation>debe ser mayor que</translation>
    </message>
    <message>
        <source>must be at least</source>
        <translation>debe ser como mínimo</translation>
    </message>
    <message>
        <source>must be empty</source>
        <translation>debe estar vacío</translation>
    </message>
    <message>
        <source>must be non-empty</source>
        <translation>no debe estar vacío</translation>
    </message>
    <message>
        <source>must be one of</source>
        <translation>debe ser uno de</translation>
    </message>
</context>
<context>
    <name>ManuscriptExport</name>
    <message>
        <source>Codex</source>
        <translation>Códice</translation>
    </message>
    <message>
        <source>There is nothing to export for that selection yet.</source>
        <translation>Aún no hay nada que exportar para esa selección.</translation>
    </message>
    <message>
        <source>%1 image(s) were left out: they lie outside the project folder or could not be read.</source>
        <translation>Se han omitido %1 imágenes: están fuera de la carpeta del proyecto o no se han podido leer.</translation>
    </message>
</context>
<context>
    <name>ManuscriptModule</name>
    <message>
        <source>&amp;Writing</source>
        <translation>&amp;Escritura</translation>
    </message>
    <message>
        <source>&amp;Planning</source>
        <translation>&amp;Planificación</translation>
    </message>
    <message>
        <source>Corkboard</source>
        <translation>Corcho</translation>
    </message>
    <message>
        <source>Plot Threads</source>
        <translation>Tramas</translation>
    </message>
    <message>
        <source>Beat Sheet</source>
        <translation>Hoja de momentos</translation>
    </message>
    <message>
        <source>Screenplay</source>
        <translation>Guion</translation>
    </message>
    <message>
        <source>Enter text to find.</source>
        <translation>Escribe el texto que quieres buscar.</translation>
    </message>
    <message>
        <source>Invalid pattern</source>
        <translation>Patrón no válido</translation>
    </message>
    <message numerus="yes">
        <source>%n match(es) found.</source>
        <translation>
            <numerusform>Se ha encontrado %n coincidencia.</numerusform>
            <numerusform>Se han encontrado %n coincidencias.</numerusform>
        </translation>
    </message>
    <message>
        <source>No matches.</source>
        <translation>No hay coincidencias.</translation>
    </message>
    <message numerus="yes">
        <source>Replaced %n occurrence(s) in %1 document(s).</source>
        <translation>
            <numerusform>Se ha sustituido %n aparición en %1 documento(s).</numerusform>
            <numerusform>Se han sustituido %n apariciones en %1 documento(s).</numerusform>
        </translation>
    </message>
    <message>
        <source>Version History</source>
        <translation>Historial de versiones</translation>
    </message>
    <message>
        <source>Select a document first, then open its history.</source>
        <translation>Selecciona primero un documento y después abre su historial.</translation>
    </message>
    <message>
        <source>Restored a saved version of this document.</source>
        <translation>Se ha restaurado una versión guardada de este documento.</translation>
    </message>
</context>
<context>
    <name>ManuscriptTimeline</name>
    <message>
        <source>Manuscript</source>
        <translation>Manuscrito</translation>
    </message>
</context>
<context>
    <name>ManuscriptTree</name>
    <message>
        <source>The document to move no longer exists.</source>
        <translation>El documento que se quiere mover ya no existe.</translation>
    </message>
    <message>
        <source>A document cannot be moved into itself or into one of its own sub-documents.</source>
        <translation>Un documento no puede moverse dentro de sí mismo ni de uno de sus subdocumentos.</translation>
    </message>
    <message>
        <source>The destination&apos;s parent documents form a loop; the document was not moved.</source>
        <translation>Los documentos padre del destino forman un bucle; no se ha movido el documento.</translation>
    </message>
    <message>
        <source>The destination is not a document in this project.</source>
        <translation>El destino no es un documento de este proyecto.</translation>
    </message>
</context>
<context>
    <name>ManuskriptImport</name>
    <message>
        <source>Characters</source>
        <translation>Personajes</translation>
    </message>
    <message>
        <source>World</source>
        <translation>Mundo</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Objeto</translation>
    </message>
</context>
<context>
    <name>MapMarkers</name>
    <message>
        <source>Map coordinates are normalized: &quot;x&quot; and &quot;y&quot; must be between 0 and 1.</source>
        <translation>Las coordenadas del mapa están normalizadas: &quot;x&quot; e &quot;y&quot; deben estar entre 0 y 1.</translation>
    </message>
    <message>
        <source>No pin labelled &apos;%1&apos; on &apos;%2&apos;.</source>
        <translation>No hay ninguna chincheta con la etiqueta «%1» en «%2».</translation>
    </message>
    <message>
        <source>%1 pins are labelled &apos;%2&apos;; relabel one so the label is unique, then retry.</source>
        <translation>Hay %1 chinchetas con la etiqueta «%2»; cambia la etiqueta de una para que sea única y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>No region labelled &apos;%1&apos; on &apos;%2&apos;.</source>
        <translation>No hay ninguna región con la etiqueta «%1» en «%2».</translation>
    </message>
    <message>
        <source>%1 regions are labelled &apos;%2&apos;; relabel one so the label is unique, then retry.</source>
        <translation>Hay %1 regiones con la etiqueta «%2»; cambia la etiqueta de una para que sea única y vuelve a intentarlo.</translation>
    </message>
</context>
<context>
    <name>MapMediaTools</name>
    <message>
        <source>Provide numeric &quot;x&quot; and &quot;y&quot; in normalized [0, 1] map coordinates.</source>
        <translation>Indica &quot;x&quot; e &quot;y&quot; numéricos en coordenadas de mapa normalizadas [0, 1].</translation>
    </message>
    <message>
        <source>MCP: create map</source>
        <translation>MCP: crear un mapa</translation>
    </message>
    <message>
        <source>MCP: update map</source>
        <translation>MCP: actualizar un mapa</translation>
    </message>
    <message>
        <source>MCP: set media caption</source>
        <translation>MCP: definir el pie de foto de un elemento multimedia</translation>
    </message>
    <message>
        <source>MCP: add media</source>
        <translation>MCP: añadir un elemento multimedia</translation>
    </message>
</context>
<context>
    <name>MapModule</name>
    <message>
        <source>Maps</source>
        <translation>Mapas</translation>
    </message>
    <message>
        <source>W&amp;orld</source>
        <translation>&amp;Mundo</translation>
    </message>
</context>
<context>
    <name>MapObjectOperations</name>
    <message>
        <source>The map is no longer in the project.</source>
        <translation>El mapa ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>That item is no longer on the map.</source>
        <translation>Ese elemento ya no está en el mapa.</translation>
    </message>
    <message>
        <source>“%1” is not a colour.</source>
        <translation>«%1» no es un color.</translation>
    </message>
    <message>
        <source>A region cannot open the map it lies on.</source>
        <translation>Una región no puede abrir el mapa en el que está.</translation>
    </message>
    <message>
        <source>(unlabelled)</source>
        <translation>(sin etiqueta)</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>Add Pin “%1”</source>
        <translation>Añadir la chincheta «%1»</translation>
    </message>
    <message>
        <source>Edit Pin “%1”</source>
        <translation>Editar la chincheta «%1»</translation>
    </message>
    <message>
        <source>Move Pin “%1”</source>
        <translation>Mover la chincheta «%1»</translation>
    </message>
    <message>
        <source>Delete Pin “%1”</source>
        <translation>Eliminar la chincheta «%1»</translation>
    </message>
    <message>
        <source>A region needs an outline of at least three corners.</source>
        <translation>Una región necesita un contorno de al menos tres vértices.</translation>
    </message>
    <message>
        <source>Add Region “%1”</source>
        <translation>Añadir la región «%1»</translation>
    </message>
    <message>
        <source>Edit Region “%1”</source>
        <translation>Editar la región «%1»</translation>
    </message>
    <message>
        <source>Delete Region “%1”</source>
        <translation>Eliminar la región «%1»</translation>
    </message>
    <message>
        <source>Reveal Region “%1”</source>
        <translation>Revelar la región «%1»</translation>
    </message>
    <message>
        <source>Hide Region “%1”</source>
        <translation>Ocultar la región «%1»</translation>
    </message>
    <message>
        <source>Add Token “%1”</source>
        <translation>Añadir la ficha «%1»</translation>
    </message>
    <message>
        <source>Edit Token “%1”</source>
        <translation>Editar la ficha «%1»</translation>
    </message>
    <message>
        <source>Move Token “%1”</source>
        <translation>Mover la ficha «%1»</translation>
    </message>
    <message>
        <source>Delete Token “%1”</source>
        <translation>Eliminar la ficha «%1»</translation>
    </message>
</context>
<context>
    <name>MapOperations</name>
    <message>
        <source>The map is no longer in the project.</source>
        <translation>El mapa ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>A map needs a title.</source>
        <translation>Un mapa necesita un título.</translation>
    </message>
    <message>
        <source>A map&apos;s grid is none, square or hex.</source>
        <translation>La cuadrícula de un mapa es none, square o hex.</translation>
    </message>
    <message>
        <source>A grid has between 1 and %1 columns.</source>
        <translation>Una cuadrícula tiene entre 1 y %1 columnas.</translation>
    </message>
    <message>
        <source>A travel speed must be above 0.</source>
        <translation>Una velocidad de viaje debe ser mayor que 0.</translation>
    </message>
    <message>
        <source>Distances need a unit.</source>
        <translation>Las distancias necesitan una unidad.</translation>
    </message>
    <message>
        <source>A map&apos;s width cannot be negative.</source>
        <translation>La anchura de un mapa no puede ser negativa.</translation>
    </message>
    <message>
        <source>Add Map “%1”</source>
        <translation>Añadir el mapa «%1»</translation>
    </message>
    <message>
        <source>Rename Map “%1”</source>
        <translation>Cambiar el nombre del mapa «%1»</translation>
    </message>
    <message>
        <source>Delete Map “%1”</source>
        <translation>Eliminar el mapa «%1»</translation>
    </message>
    <message>
        <source>Set Image of Map “%1”</source>
        <translation>Definir la imagen del mapa «%1»</translation>
    </message>
    <message>
        <source>Change Grid of Map “%1”</source>
        <translation>Cambiar la cuadrícula del mapa «%1»</translation>
    </message>
    <message>
        <source>A route leads from one place to another place.</source>
        <translation>Un recorrido va de un lugar a otro.</translation>
    </message>
    <message>
        <source>A route&apos;s distance cannot be negative.</source>
        <translation>La distancia de un recorrido no puede ser negativa.</translation>
    </message>
    <message>
        <source>Edit Travel on Map “%1”</source>
        <translation>Editar los viajes del mapa «%1»</translation>
    </message>
</context>
<context>
    <name>MapPanel</name>
    <message>
        <source>New Map — create a map</source>
        <translation>Mapa nuevo: crea un mapa</translation>
    </message>
    <message>
        <source>Rename the current map</source>
        <translation>Cambiar el nombre del mapa actual</translation>
    </message>
    <message>
        <source>Delete the current map</source>
        <translation>Eliminar el mapa actual</translation>
    </message>
    <message>
        <source>Set the map&apos;s background image</source>
        <translation>Asignar la imagen de fondo del mapa</translation>
    </message>
    <message>
        <source>Edit travel speed and routes between locations</source>
        <translation>Editar la velocidad de viaje y las rutas entre lugares</translation>
    </message>
    <message>
        <source>Show or hide region layers</source>
        <translation>Mostrar u ocultar capas de regiones</translation>
    </message>
    <message>
        <source>Overlay a square or hex battle-map grid</source>
        <translation>Superponer una cuadrícula de combate cuadrada o hexagonal</translation>
    </message>
    <message>
        <source>Click points on the map to outline a region</source>
        <translation>Haz clic en puntos del mapa para delimitar una región</translation>
    </message>
    <message>
        <source>Click the map to drop a labelled pin</source>
        <translation>Haz clic en el mapa para colocar una chincheta con etiqueta</translation>
    </message>
    <message>
        <source>Click the map to place a token; drag a token to move it</source>
        <translation>Haz clic en el mapa para colocar una ficha; arrastra una ficha para moverla</translation>
    </message>
    <message>
        <source>Measure distance and travel time between two points (set the map width in Travel… first)</source>
        <translation>Medir la distancia y el tiempo de viaje entre dos puntos (indica antes el ancho del mapa en Viaje…)</translation>
    </message>
    <message>
        <source>Show only regions revealed to players; right-click a region to reveal or hide it</source>
        <translation>Mostrar solo las regiones reveladas a los jugadores; clic derecho en una región para revelarla u ocultarla</translation>
    </message>
    <message>
        <source>Edit the selected region</source>
        <translation>Editar la región seleccionada</translation>
    </message>
    <message>
        <source>Delete the selected region</source>
        <translation>Eliminar la región seleccionada</translation>
    </message>
</context>
<context>
    <name>MarkdownPreview</name>
    <message>
        <source>Turn on View ▸ Markdown Source Mode to preview the rendered Markdown here.</source>
        <translation>Activa Ver ▸ Modo de código Markdown para previsualizar aquí el Markdown representado.</translation>
    </message>
</context>
<context>
    <name>McpServer</name>
    <message>
        <source>Another program saved the project while changes made here were still unsaved, and both sides changed %1. The project was not reloaded, so those unsaved changes are not lost; saving stays refused until they are undone (undo_last) or the project is reconciled in the desktop app.</source>
        <translation>Otro programa ha guardado el proyecto mientras los cambios hechos aquí aún no se habían guardado, y ambos lados han cambiado %1. El proyecto no se ha recargado, así que esos cambios sin guardar no se pierden; el guardado seguirá rechazado hasta que se deshagan (undo_last) o se concilie el proyecto en la aplicación de escritorio.</translation>
    </message>
    <message>
        <source>The changes made here could not be merged with those another program saved (%1), so the project was not reloaded and the unsaved changes are kept in memory.</source>
        <translation>Los cambios hechos aquí no se han podido combinar con los que ha guardado otro programa (%1), así que el proyecto no se ha recargado y los cambios sin guardar se conservan en memoria.</translation>
    </message>
</context>
<context>
    <name>MediaModule</name>
    <message>
        <source>Gallery</source>
        <translation>Galería</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Multimedia</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>&amp;Research</source>
        <translation>&amp;Investigación</translation>
    </message>
    <message>
        <source>The PDF viewer could not be loaded: %1</source>
        <translation>No se ha podido cargar el visor de PDF: %1</translation>
    </message>
</context>
<context>
    <name>MediaOperations</name>
    <message>
        <source>The media item no longer exists.</source>
        <translation>El elemento multimedia ya no existe.</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Save the project first so media can be stored in its assets folder.</source>
        <translation>Guarda primero el proyecto para que los medios puedan almacenarse en su carpeta de recursos.</translation>
    </message>
    <message>
        <source>The entity whose gallery should hold it no longer exists.</source>
        <translation>La entidad en cuya galería debería estar ya no existe.</translation>
    </message>
    <message>
        <source>Import Media “%1”</source>
        <translation>Importar el elemento multimedia «%1»</translation>
    </message>
    <message>
        <source>Change Caption of “%1”</source>
        <translation>Cambiar el pie de foto de «%1»</translation>
    </message>
    <message>
        <source>Delete Media “%1”</source>
        <translation>Eliminar el elemento multimedia «%1»</translation>
    </message>
    <message>
        <source>Annotate “%1”</source>
        <translation>Anotar «%1»</translation>
    </message>
    <message>
        <source>No annotation was chosen to remove.</source>
        <translation>No se ha elegido ninguna anotación que quitar.</translation>
    </message>
    <message>
        <source>An annotation to remove no longer exists.</source>
        <translation>Una anotación que se quería quitar ya no existe.</translation>
    </message>
    <message>
        <source>Remove Annotations from “%1”</source>
        <translation>Quitar anotaciones de «%1»</translation>
    </message>
    <message>
        <source>A crop needs an area of the picture to show.</source>
        <translation>Un recorte necesita una zona de la imagen que mostrar.</translation>
    </message>
    <message>
        <source>Crop “%1”</source>
        <translation>Recortar «%1»</translation>
    </message>
    <message>
        <source>Reset Crop of “%1”</source>
        <translation>Restablecer el recorte de «%1»</translation>
    </message>
</context>
<context>
    <name>MediaPanels</name>
    <message>
        <source>Open PDF</source>
        <translation>Abrir PDF</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Captured a quote from page %1</source>
        <translation>Se ha capturado una cita de la página %1</translation>
    </message>
</context>
<context>
    <name>MenuTable</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Abrir…</translation>
    </message>
    <message>
        <source>Open an Inkwarden project file (.inkwarden or .inkwell)</source>
        <translation>Abrir un archivo de proyecto de Inkwarden (.inkwarden o .inkwell)</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir proyecto</translation>
    </message>
    <message>
        <source>Open Project Fol&amp;der…</source>
        <translation>Abrir &amp;carpeta de proyecto…</translation>
    </message>
    <message>
        <source>Open a project stored as a plain folder of files (for version control and sync workflows)</source>
        <translation>Abrir un proyecto guardado como una carpeta de archivos sin formato (para control de versiones y sincronización)</translation>
    </message>
    <message>
        <source>&amp;New Project…</source>
        <translation>&amp;Nuevo proyecto…</translation>
    </message>
    <message>
        <source>Create a new project: name it, choose where it lives, and start blank or from a template</source>
        <translation>Crear un proyecto nuevo: ponle nombre, elige dónde guardarlo y empieza en blanco o desde una plantilla</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Abrir &amp;reciente</translation>
    </message>
    <message>
        <source>Reopen a recently used project</source>
        <translation>Volver a abrir un proyecto usado recientemente</translation>
    </message>
    <message>
        <source>&amp;Quick Open…</source>
        <translation>Apertura rápi&amp;da…</translation>
    </message>
    <message>
        <source>Quick Open</source>
        <translation>Apertura rápida</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Guardar c&amp;omo…</translation>
    </message>
    <message>
        <source>Save the project as a single .inkwarden file</source>
        <translation>Guardar el proyecto como un único archivo .inkwarden</translation>
    </message>
    <message>
        <source>Save Project As</source>
        <translation>Guardar proyecto como</translation>
    </message>
    <message>
        <source>Save as Fo&amp;lder…</source>
        <translation>Guardar como carpe&amp;ta…</translation>
    </message>
    <message>
        <source>Save the project as a plain folder of files (for version control and sync workflows)</source>
        <translation>Guardar el proyecto como una carpeta de archivos sin formato (para control de versiones y sincronización)</translation>
    </message>
    <message>
        <source>Save as &amp;Template…</source>
        <translation>Guardar como p&amp;lantilla…</translation>
    </message>
    <message>
        <source>Save this project as a reusable template others can start new projects from</source>
        <translation>Guardar este proyecto como una plantilla reutilizable desde la que otros puedan empezar proyectos nuevos</translation>
    </message>
    <message>
        <source>Save as Content &amp;Pack…</source>
        <translation>Guardar como &amp;paquete de contenido…</translation>
    </message>
    <message>
        <source>Bundle this project&apos;s content into a shareable pack others can apply to their projects</source>
        <translation>Reunir el contenido de este proyecto en un paquete que otros puedan aplicar a sus proyectos</translation>
    </message>
    <message>
        <source>Apply &amp;Content Pack…</source>
        <translation>Aplicar paq&amp;uete de contenido…</translation>
    </message>
    <message>
        <source>Overlay a content pack&apos;s categories and objects onto this project (undoable)</source>
        <translation>Superponer las categorías y los objetos de un paquete de contenido a este proyecto (se puede deshacer)</translation>
    </message>
    <message>
        <source>&amp;Back Up Project Now</source>
        <translation>&amp;Hacer copia de seguridad ahora</translation>
    </message>
    <message>
        <source>Save a timestamped snapshot of the whole project to your backups folder</source>
        <translation>Guardar una instantánea con fecha y hora de todo el proyecto en tu carpeta de copias de seguridad</translation>
    </message>
    <message>
        <source>C&amp;heck for External Changes…</source>
        <translation>Comprobar cambios &amp;externos…</translation>
    </message>
    <message>
        <source>See whether a sync client, a co-author, or version control changed the project on disk since you opened it</source>
        <translation>Ver si un cliente de sincronización, un coautor o el control de versiones ha cambiado el proyecto en el disco desde que lo abriste</translation>
    </message>
    <message>
        <source>&amp;Mounted Libraries…</source>
        <translation>&amp;Bibliotecas montadas…</translation>
    </message>
    <message>
        <source>Mana&amp;ge Audiences…</source>
        <translation>Gest&amp;ionar públicos…</translation>
    </message>
    <message>
        <source>Define the readerships you can hide or show content for</source>
        <translation>Definir los grupos de lectores para los que puedes ocultar o mostrar contenido</translation>
    </message>
    <message>
        <source>Open PD&amp;F…</source>
        <translation>Abrir PD&amp;F…</translation>
    </message>
    <message>
        <source>Open a PDF document in the PDF reader</source>
        <translation>Abrir un documento PDF en el lector de PDF</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>I&amp;mportar</translation>
    </message>
    <message>
        <source>Import a project or manuscript from another writing tool</source>
        <translation>Importar un proyecto o un manuscrito de otra herramienta de escritura</translation>
    </message>
    <message>
        <source>&amp;Screenplay…</source>
        <translation>&amp;Guion…</translation>
    </message>
    <message>
        <source>Import a Fountain (.fountain) or Final Draft (.fdx) script</source>
        <translation>Importar un guion de Fountain (.fountain) o Final Draft (.fdx)</translation>
    </message>
    <message>
        <source>&amp;Plain Text…</source>
        <translation>&amp;Texto sin formato…</translation>
    </message>
    <message>
        <source>Import a .txt file as prose, split into scenes on scene-break lines</source>
        <translation>Importar un archivo .txt como prosa, dividido en escenas en las líneas de separación de escena</translation>
    </message>
    <message>
        <source>&amp;Obsidian Vault…</source>
        <translation>Almacén de &amp;Obsidian…</translation>
    </message>
    <message>
        <source>Import a folder of Markdown notes, preserving folders and [[wikilinks]]</source>
        <translation>Importar una carpeta de notas de Markdown, conservando las carpetas y los [[wikilinks]]</translation>
    </message>
    <message>
        <source>&amp;yWriter…</source>
        <translation>&amp;yWriter…</translation>
    </message>
    <message>
        <source>Import a yWriter project (.yw7/.yw6), preserving chapters and scenes</source>
        <translation>Importar un proyecto de yWriter (.yw7/.yw6), conservando capítulos y escenas</translation>
    </message>
    <message>
        <source>Sc&amp;rivener…</source>
        <translation>Sc&amp;rivener…</translation>
    </message>
    <message>
        <source>Import a Scrivener project (.scriv folder), preserving folders and scenes</source>
        <translation>Importar un proyecto de Scrivener (carpeta .scriv), conservando carpetas y escenas</translation>
    </message>
    <message>
        <source>&amp;Word Document…</source>
        <translation>Documento de &amp;Word…</translation>
    </message>
    <message>
        <source>Import a Word document (.docx), splitting on its headings into sections</source>
        <translation>Importar un documento de Word (.docx), dividido en secciones según sus encabezados</translation>
    </message>
    <message>
        <source>&amp;Notion Export…</source>
        <translation>Exportación de &amp;Notion…</translation>
    </message>
    <message>
        <source>Import a Notion “Export → Markdown &amp; CSV” folder, preserving pages and folders</source>
        <translation>Importar una carpeta de Notion «Export → Markdown &amp; CSV», conservando páginas y carpetas</translation>
    </message>
    <message>
        <source>&amp;Manuskript…</source>
        <translation>&amp;Manuskript…</translation>
    </message>
    <message>
        <source>Import a Manuskript project folder: outline, characters, and world</source>
        <translation>Importar una carpeta de proyecto de Manuskript: esquema, personajes y mundo</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>E&amp;xportar</translation>
    </message>
    <message>
        <source>Export the manuscript, screenplay, or a health report</source>
        <translation>Exportar el manuscrito, el guion o un informe de salud</translation>
    </message>
    <message>
        <source>Export the current screenplay as Fountain or Final Draft (.fdx)</source>
        <translation>Exportar el guion actual como Fountain o Final Draft (.fdx)</translation>
    </message>
    <message>
        <source>&amp;Manuscript…</source>
        <translation>&amp;Manuscrito…</translation>
    </message>
    <message>
        <source>Compile the manuscript to Markdown or HTML, optionally for one audience</source>
        <translation>Compilar el manuscrito en Markdown o HTML, opcionalmente para un público</translation>
    </message>
    <message>
        <source>&amp;Website…</source>
        <translation>Sitio &amp;web…</translation>
    </message>
    <message>
        <source>Generate a browsable static website of the manuscript and world bible</source>
        <translation>Generar un sitio web estático navegable con el manuscrito y la biblia del mundo</translation>
    </message>
    <message>
        <source>&amp;Health Report…</source>
        <translation>&amp;Informe de salud…</translation>
    </message>
    <message>
        <source>Export a manuscript-health report — statistics, readability, dialogue balance, point-of-view balance, style issues, and world coverage — as Markdown or HTML</source>
        <translation>Exportar un informe de salud del manuscrito (estadísticas, legibilidad, equilibrio del diálogo, equilibrio del punto de vista, problemas de estilo y cobertura del mundo) en Markdown o HTML</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Prompt to save if needed, then close Inkwarden</source>
        <translation>Pedir guardar si hace falta y cerrar Inkwarden</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edición</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>&amp;Find &amp;&amp; Replace…</source>
        <translation>&amp;Buscar y sustituir…</translation>
    </message>
    <message>
        <source>Find and Replace</source>
        <translation>Buscar y sustituir</translation>
    </message>
    <message>
        <source>R&amp;eplace…</source>
        <translation>S&amp;ustituir…</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sustituir</translation>
    </message>
    <message>
        <source>Find in Pro&amp;ject…</source>
        <translation>Buscar en el pro&amp;yecto…</translation>
    </message>
    <message>
        <source>Find in Project</source>
        <translation>Buscar en el proyecto</translation>
    </message>
    <message>
        <source>Next &amp;Mention</source>
        <translation>&amp;Mención siguiente</translation>
    </message>
    <message>
        <source>Next Mention</source>
        <translation>Mención siguiente</translation>
    </message>
    <message>
        <source>Pre&amp;vious Mention</source>
        <translation>Mención an&amp;terior</translation>
    </message>
    <message>
        <source>Previous Mention</source>
        <translation>Mención anterior</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>&amp;Preferencias…</translation>
    </message>
    <message>
        <source>Theme, language and other application settings</source>
        <translation>Tema, idioma y otras preferencias de la aplicación</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Show &amp;All Panels</source>
        <translation>Mostrar todos &amp;los paneles</translation>
    </message>
    <message>
        <source>Reopen every panel that is currently closed</source>
        <translation>Volver a abrir todos los paneles que estén cerrados</translation>
    </message>
    <message>
        <source>&amp;Reset Layout</source>
        <translation>&amp;Restablecer disposición</translation>
    </message>
    <message>
        <source>Restore the default panel arrangement</source>
        <translation>Restaurar la disposición predeterminada de los paneles</translation>
    </message>
    <message>
        <source>&amp;Distraction-Free Mode</source>
        <translation>Modo sin &amp;distracciones</translation>
    </message>
    <message>
        <source>Hide everything but the editor and go full-screen (F11; Esc to exit)</source>
        <translation>Ocultar todo salvo el editor y pasar a pantalla completa (F11; Esc para salir)</translation>
    </message>
    <message>
        <source>T&amp;ypewriter Mode</source>
        <translation>Modo má&amp;quina de escribir</translation>
    </message>
    <message>
        <source>Keep the line you are writing centred in the editor</source>
        <translation>Mantener centrada en el editor la línea que estás escribiendo</translation>
    </message>
    <message>
        <source>&amp;Focus Mode</source>
        <translation>Modo &amp;concentración</translation>
    </message>
    <message>
        <source>Dim every paragraph except the one you are writing</source>
        <translation>Atenuar todos los párrafos salvo el que estás escribiendo</translation>
    </message>
    <message>
        <source>&amp;Page Layout View</source>
        <translation>Vista de &amp;página</translation>
    </message>
    <message>
        <source>Show the document as a print-width page with page breaks, rather than a plain draft</source>
        <translation>Mostrar el documento como una página con el ancho de impresión y saltos de página, en lugar de un borrador simple</translation>
    </message>
    <message>
        <source>&amp;Markdown Source Mode</source>
        <translation>Modo de código &amp;Markdown</translation>
    </message>
    <message>
        <source>Edit the raw Markdown text of prose and notes, instead of the formatted view</source>
        <translation>Editar el texto Markdown sin procesar de la prosa y las notas, en lugar de la vista con formato</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Ampliar</translation>
    </message>
    <message>
        <source>Increase the on-screen text size (also Ctrl+mouse-wheel)</source>
        <translation>Aumentar el tamaño del texto en pantalla (también Ctrl+rueda del ratón)</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Red&amp;ucir</translation>
    </message>
    <message>
        <source>Decrease the on-screen text size (also Ctrl+mouse-wheel)</source>
        <translation>Reducir el tamaño del texto en pantalla (también Ctrl+rueda del ratón)</translation>
    </message>
    <message>
        <source>Reset &amp;Zoom</source>
        <translation>Restablecer &amp;zoom</translation>
    </message>
    <message>
        <source>Reset the on-screen text size to normal</source>
        <translation>Devolver el tamaño del texto en pantalla a su valor normal</translation>
    </message>
    <message>
        <source>P&amp;erspectives</source>
        <translation>P&amp;erspectivas</translation>
    </message>
    <message>
        <source>Switch between saved dock-layout perspectives, or save the current one</source>
        <translation>Cambiar entre perspectivas guardadas de disposición de paneles, o guardar la actual</translation>
    </message>
    <message>
        <source>&amp;Theme</source>
        <translation>&amp;Tema</translation>
    </message>
    <message>
        <source>Choose the application colour theme</source>
        <translation>Elegir el tema de color de la aplicación</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <source>Choose the interface language (applies when you restart)</source>
        <translation>Elegir el idioma de la interfaz (se aplica al reiniciar)</translation>
    </message>
    <message>
        <source>&amp;AI</source>
        <translation>&amp;IA</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;Welcome…</source>
        <translation>&amp;Bienvenida…</translation>
    </message>
    <message>
        <source>Show the welcome screen with starting points</source>
        <translation>Mostrar la pantalla de bienvenida con puntos de partida</translation>
    </message>
    <message>
        <source>Take the &amp;Tour</source>
        <translation>Hacer el &amp;recorrido</translation>
    </message>
    <message>
        <source>A guided walkthrough of the main panels and what they do</source>
        <translation>Un recorrido guiado por los paneles principales y lo que hacen</translation>
    </message>
    <message>
        <source>Check for &amp;Updates…</source>
        <translation>Buscar &amp;actualizaciones…</translation>
    </message>
    <message>
        <source>Ask the Inkwarden update server whether a newer version is available (sends nothing but the request)</source>
        <translation>Preguntar al servidor de actualizaciones de Inkwarden si hay una versión más reciente (no envía nada más que la petición)</translation>
    </message>
    <message>
        <source>Connect Claude &amp;Desktop…</source>
        <translation>Conectar Claude &amp;Desktop…</translation>
    </message>
    <message>
        <source>Use your Claude subscription with this project: the setup snippet for Claude Desktop&apos;s local MCP server configuration</source>
        <translation>Usar tu suscripción de Claude con este proyecto: el fragmento de configuración del servidor MCP local de Claude Desktop</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>Atajos de &amp;teclado</translation>
    </message>
    <message>
        <source>&amp;About Inkwarden</source>
        <translation>A&amp;cerca de Inkwarden</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Acerca de &amp;Qt</translation>
    </message>
</context>
<context>
    <name>MoveDocumentCommand</name>
    <message>
        <source>Move document</source>
        <translation>Mover el documento</translation>
    </message>
</context>
<context>
    <name>MoveFieldCommand</name>
    <message>
        <source>Move field</source>
        <translation>Mover el campo</translation>
    </message>
</context>
<context>
    <name>MoveTaskCommand</name>
    <message>
        <source>Move task</source>
        <translation>Mover la tarea</translation>
    </message>
</context>
<context>
    <name>NameResolution</name>
    <message>
        <source>No %1 named &apos;%2&apos; exists.</source>
        <translation>No existe ningún %1 llamado «%2».</translation>
    </message>
    <message>
        <source>The name &apos;%1&apos; matches %2 %3s: %4. Make the name unique in the desktop app, or use a more specific name.</source>
        <translation>El nombre «%1» coincide con %2 %3: %4. Haz que el nombre sea único en la aplicación de escritorio o usa un nombre más específico.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; lives in the mounted library &apos;%2&apos;; this server works on the open project&apos;s own content.</source>
        <translation>«%1» está en la biblioteca montada «%2»; este servidor trabaja con el contenido propio del proyecto abierto.</translation>
    </message>
    <message>
        <source>%1 different %2s are named &apos;%3&apos;; this tool cannot tell them apart -- rename one in Inkwarden and retry.</source>
        <translation>Hay %1 %2 distintos llamados «%3»; esta herramienta no puede distinguirlos: cambia el nombre de uno en Inkwarden y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is excluded from AI and cannot be used here.</source>
        <translation>«%1» está excluido de la IA y no puede usarse aquí.</translation>
    </message>
    <message>
        <source>No entity named &apos;%1&apos; exists.</source>
        <translation>No existe ninguna entidad llamada «%1».</translation>
    </message>
    <message>
        <source>&apos;%1&apos; matches %2 entities; this tool cannot tell them apart -- rename one, or address it by a unique alias.</source>
        <translation>«%1» coincide con %2 entidades; esta herramienta no puede distinguirlas: cambia el nombre de una o nómbrala por un alias único.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is excluded from AI and cannot be changed.</source>
        <translation>«%1» está excluido de la IA y no puede cambiarse.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is locked. Only the person writing it can unlock it, from the app -- there is no tool for that.</source>
        <translation>«%1» está bloqueado. Solo quien lo escribe puede desbloquearlo, desde la aplicación: no hay ninguna herramienta para ello.</translation>
    </message>
</context>
<context>
    <name>NewEventTimeline</name>
    <message>
        <source>Timeline</source>
        <translation>Línea temporal</translation>
    </message>
</context>
<context>
    <name>ObjectDeletion</name>
    <message>
        <source>Delete Document “%1”</source>
        <translation>Eliminar el documento «%1»</translation>
    </message>
    <message>
        <source>Delete Entity “%1”</source>
        <translation>Eliminar la entidad «%1»</translation>
    </message>
    <message>
        <source>Delete Spreadsheet “%1”</source>
        <translation>Eliminar la hoja de cálculo «%1»</translation>
    </message>
    <message>
        <source>Delete Chart “%1”</source>
        <translation>Eliminar el gráfico «%1»</translation>
    </message>
    <message>
        <source>Delete Map “%1”</source>
        <translation>Eliminar el mapa «%1»</translation>
    </message>
    <message>
        <source>Delete Timeline “%1”</source>
        <translation>Eliminar la línea temporal «%1»</translation>
    </message>
    <message>
        <source>Delete Event “%1”</source>
        <translation>Eliminar el evento «%1»</translation>
    </message>
    <message>
        <source>Delete Media “%1”</source>
        <translation>Eliminar el elemento multimedia «%1»</translation>
    </message>
    <message>
        <source>Delete Source “%1”</source>
        <translation>Eliminar la fuente «%1»</translation>
    </message>
    <message>
        <source>Delete Task “%1”</source>
        <translation>Eliminar la tarea «%1»</translation>
    </message>
    <message>
        <source>Delete Canvas “%1”</source>
        <translation>Eliminar el lienzo «%1»</translation>
    </message>
    <message>
        <source>Delete Comment “%1”</source>
        <translation>Eliminar el comentario «%1»</translation>
    </message>
    <message>
        <source>Delete Language “%1”</source>
        <translation>Eliminar la lengua «%1»</translation>
    </message>
    <message>
        <source>Delete Random Table “%1”</source>
        <translation>Eliminar la tabla aleatoria «%1»</translation>
    </message>
    <message>
        <source>Delete Stat Block “%1”</source>
        <translation>Eliminar el ficha de estadísticas «%1»</translation>
    </message>
    <message>
        <source>Delete “%1”</source>
        <translation>Eliminar «%1»</translation>
    </message>
    <message>
        <source>There is nothing with that id in this project to delete.</source>
        <translation>No hay nada con ese id en este proyecto que eliminar.</translation>
    </message>
    <message>
        <source>“%1” is locked. Unlock it first to delete it.</source>
        <translation>«%1» está bloqueado. Desbloquéalo primero para eliminarlo.</translation>
    </message>
</context>
<context>
    <name>ObjectOperations</name>
    <message>
        <source>There is nothing with that id in this project.</source>
        <translation>No hay nada con ese id en este proyecto.</translation>
    </message>
    <message>
        <source>“%1” is locked. Unlock it first to change it.</source>
        <translation>«%1» está bloqueado. Desbloquéalo primero para cambiarlo.</translation>
    </message>
    <message>
        <source>Set Tags of “%1”</source>
        <translation>Definir las etiquetas de «%1»</translation>
    </message>
    <message>
        <source>Set Visibility of “%1”</source>
        <translation>Definir la visibilidad de «%1»</translation>
    </message>
    <message>
        <source>Exclude “%1” from AI</source>
        <translation>Excluir «%1» de la IA</translation>
    </message>
    <message>
        <source>Include “%1” in AI</source>
        <translation>Incluir «%1» en la IA</translation>
    </message>
    <message>
        <source>Pin “%1”</source>
        <translation>Fijar «%1»</translation>
    </message>
    <message>
        <source>Unpin “%1”</source>
        <translation>Dejar de fijar «%1»</translation>
    </message>
    <message>
        <source>Lock “%1”</source>
        <translation>Bloquear «%1»</translation>
    </message>
    <message>
        <source>Unlock “%1”</source>
        <translation>Desbloquear «%1»</translation>
    </message>
</context>
<context>
    <name>OutputFiles</name>
    <message>
        <source>Could not create the folder for &apos;%1&apos;.</source>
        <translation>No se ha podido crear la carpeta para «%1».</translation>
    </message>
    <message>
        <source>Could not write &apos;%1&apos;.</source>
        <translation>No se ha podido escribir «%1».</translation>
    </message>
</context>
<context>
    <name>PackTitleIndex</name>
    <message>
        <source>An object title in &quot;objects&quot; is empty.</source>
        <translation>Un título de objeto en &quot;objects&quot; está vacío.</translation>
    </message>
    <message>
        <source>The title &apos;%1&apos; matches %2 objects; make it unique in the desktop app first.</source>
        <translation>El título «%1» coincide con %2 objetos; hazlo único primero en la aplicación de escritorio.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is excluded from AI and cannot be included in a content pack.</source>
        <translation>«%1» está excluido de la IA y no puede incluirse en un paquete de contenido.</translation>
    </message>
    <message>
        <source>No object titled &apos;%1&apos; exists.</source>
        <translation>No existe ningún objeto titulado «%1».</translation>
    </message>
</context>
<context>
    <name>PaneCommands</name>
    <message>
        <source>Category…</source>
        <translation>Categoría…</translation>
    </message>
    <message>
        <source>Subcategory…</source>
        <translation>Subcategoría…</translation>
    </message>
    <message>
        <source>Entity…</source>
        <translation>Entidad…</translation>
    </message>
    <message>
        <source>Entity from Template…</source>
        <translation>Entidad a partir de plantilla…</translation>
    </message>
    <message>
        <source>Field…</source>
        <translation>Campo…</translation>
    </message>
    <message>
        <source>Task for Entity…</source>
        <translation>Tarea para la entidad…</translation>
    </message>
    <message>
        <source>Rename Entity…</source>
        <translation>Cambiar nombre de la entidad…</translation>
    </message>
    <message>
        <source>Duplicate Entity</source>
        <translation>Duplicar entidad</translation>
    </message>
    <message>
        <source>Rename Category…</source>
        <translation>Cambiar nombre de la categoría…</translation>
    </message>
    <message>
        <source>Delete Entity</source>
        <translation>Eliminar entidad</translation>
    </message>
    <message>
        <source>Delete Category</source>
        <translation>Eliminar categoría</translation>
    </message>
    <message>
        <source>Toggle Pin</source>
        <translation>Fijar/desfijar</translation>
    </message>
    <message>
        <source>Edit Tags…</source>
        <translation>Editar etiquetas…</translation>
    </message>
    <message>
        <source>Save Entity as Template…</source>
        <translation>Guardar entidad como plantilla…</translation>
    </message>
    <message>
        <source>Manage Entity Templates…</source>
        <translation>Gestionar plantillas de entidad…</translation>
    </message>
    <message>
        <source>Merge Entity Into…</source>
        <translation>Combinar entidad con…</translation>
    </message>
    <message>
        <source>Split Entity…</source>
        <translation>Dividir entidad…</translation>
    </message>
    <message>
        <source>State Over Time…</source>
        <translation>Estado a lo largo del tiempo…</translation>
    </message>
    <message>
        <source>Draft Details with AI…</source>
        <translation>Redactar detalles con IA…</translation>
    </message>
    <message>
        <source>Document…</source>
        <translation>Documento…</translation>
    </message>
    <message>
        <source>Note…</source>
        <translation>Nota…</translation>
    </message>
    <message>
        <source>Today&apos;s Note</source>
        <translation>Nota de hoy</translation>
    </message>
    <message>
        <source>Task for Document…</source>
        <translation>Tarea para el documento…</translation>
    </message>
    <message>
        <source>Change Kind…</source>
        <translation>Cambiar tipo…</translation>
    </message>
    <message>
        <source>Show Unsupported Claims…</source>
        <translation>Mostrar afirmaciones sin respaldo…</translation>
    </message>
    <message>
        <source>Tidy Screenplay Formatting</source>
        <translation>Ordenar el formato del guion</translation>
    </message>
    <message>
        <source>Mark Screenplay Revision</source>
        <translation>Marcar revisión del guion</translation>
    </message>
    <message>
        <source>Version History…</source>
        <translation>Historial de versiones…</translation>
    </message>
    <message>
        <source>Variants</source>
        <translation>Variantes</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Promote</source>
        <translation>Subir de nivel</translation>
    </message>
    <message>
        <source>Demote</source>
        <translation>Bajar de nivel</translation>
    </message>
    <message>
        <source>Delete Document</source>
        <translation>Eliminar documento</translation>
    </message>
    <message>
        <source>New ▾</source>
        <translation>Nuevo ▾</translation>
    </message>
    <message>
        <source>More ▾</source>
        <translation>Más ▾</translation>
    </message>
</context>
<context>
    <name>PdfText</name>
    <message>
        <source>The PDF could not be read: %1 (it stopped the program that reads it).</source>
        <translation>No se ha podido leer el PDF: %1 (ha detenido el programa que lo lee).</translation>
    </message>
    <message>
        <source>The PDF could not be read: %1 (the program that reads PDF files is not installed).</source>
        <translation>No se ha podido leer el PDF: %1 (el programa que lee archivos PDF no está instalado).</translation>
    </message>
    <message>
        <source>The PDF could not be read: %1 (the program that reads PDF files could not be started).</source>
        <translation>No se ha podido leer el PDF: %1 (no se ha podido iniciar el programa que lee archivos PDF).</translation>
    </message>
    <message>
        <source>The PDF could not be read: %1 (reading it took longer than %2 seconds).</source>
        <translation>No se ha podido leer el PDF: %1 (leerlo ha tardado más de %2 segundos).</translation>
    </message>
    <message>
        <source>The PDF could not be opened: %1</source>
        <translation>No se ha podido abrir el PDF: %1</translation>
    </message>
</context>
<context>
    <name>PlanningModule</name>
    <message>
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Tablero</translation>
    </message>
    <message>
        <source>Agenda</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>Submissions</source>
        <translation>Envíos</translation>
    </message>
    <message>
        <source>Goals</source>
        <translation>Objetivos</translation>
    </message>
    <message>
        <source>Sprint</source>
        <translation>Sprint</translation>
    </message>
    <message>
        <source>&amp;Planning</source>
        <translation>&amp;Planificación</translation>
    </message>
    <message>
        <source>Pro&amp;gress</source>
        <translation>Pro&amp;greso</translation>
    </message>
</context>
<context>
    <name>PlanningTools</name>
    <message>
        <source>&quot;new_title&quot; must be a non-empty string.</source>
        <translation>&quot;new_title&quot; debe ser una cadena no vacía.</translation>
    </message>
    <message>
        <source>&quot;status&quot; must be a non-empty string (a board column).</source>
        <translation>&quot;status&quot; debe ser una cadena no vacía (una columna del tablero).</translation>
    </message>
    <message>
        <source>&quot;done&quot; must be true or false.</source>
        <translation>&quot;done&quot; debe ser true o false.</translation>
    </message>
    <message>
        <source>Unknown priority &apos;%1&apos;; use low, normal, high, or urgent.</source>
        <translation>Prioridad desconocida «%1»; usa low, normal, high o urgent.</translation>
    </message>
    <message>
        <source>The due date &apos;%1&apos; was not understood; use YYYY-MM-DD, or &quot;&quot; to clear it.</source>
        <translation>No se ha entendido la fecha de vencimiento «%1»; usa AAAA-MM-DD, o &quot;&quot; para borrarla.</translation>
    </message>
    <message>
        <source>Unknown submission_type &apos;%1&apos;; use agent, publisher, magazine, contest, or other.</source>
        <translation>submission_type desconocido «%1»; usa agent, publisher, magazine, contest u other.</translation>
    </message>
    <message>
        <source>The submitted_on date &apos;%1&apos; was not understood; use YYYY-MM-DD, or &quot;&quot; to clear it.</source>
        <translation>No se ha entendido la fecha submitted_on «%1»; usa AAAA-MM-DD, o &quot;&quot; para borrarla.</translation>
    </message>
    <message>
        <source>MCP: create task</source>
        <translation>MCP: crear una tarea</translation>
    </message>
    <message>
        <source>MCP: update task</source>
        <translation>MCP: actualizar una tarea</translation>
    </message>
    <message>
        <source>MCP: create plot thread</source>
        <translation>MCP: crear una trama</translation>
    </message>
    <message>
        <source>MCP: update plot thread</source>
        <translation>MCP: actualizar una trama</translation>
    </message>
    <message>
        <source>MCP: set document threads</source>
        <translation>MCP: definir las tramas del documento</translation>
    </message>
    <message>
        <source>MCP: set event threads</source>
        <translation>MCP: definir las tramas del evento</translation>
    </message>
    <message>
        <source>MCP: set entity threads</source>
        <translation>MCP: definir las tramas de la entidad</translation>
    </message>
    <message>
        <source>MCP: delete plot thread</source>
        <translation>MCP: eliminar una trama</translation>
    </message>
    <message>
        <source>MCP: apply beat template</source>
        <translation>MCP: aplicar una plantilla de momentos</translation>
    </message>
    <message>
        <source>MCP: assign beat</source>
        <translation>MCP: asignar un momento</translation>
    </message>
</context>
<context>
    <name>PlotOperations</name>
    <message>
        <source>That plot thread no longer exists.</source>
        <translation>Esa trama ya no existe.</translation>
    </message>
    <message>
        <source>A plot thread needs a name that is not blank.</source>
        <translation>Una trama necesita un nombre que no esté en blanco.</translation>
    </message>
    <message>
        <source>The color &apos;%1&apos; was not understood; use a CSS hex swatch like &quot;#c0392b&quot; (or &quot;&quot; for the default).</source>
        <translation>No se ha entendido el color «%1»; usa una muestra hexadecimal CSS como &quot;#c0392b&quot; (o &quot;&quot; para el predeterminado).</translation>
    </message>
    <message>
        <source>That character no longer exists.</source>
        <translation>Ese personaje ya no existe.</translation>
    </message>
    <message>
        <source>Edit Plot Thread “%1”</source>
        <translation>Editar la trama «%1»</translation>
    </message>
    <message>
        <source>Rename Plot Thread “%1”</source>
        <translation>Cambiar el nombre de la trama «%1»</translation>
    </message>
    <message>
        <source>Set Colour of Plot Thread “%1”</source>
        <translation>Definir el color de la trama «%1»</translation>
    </message>
    <message>
        <source>Edit Description of Plot Thread “%1”</source>
        <translation>Editar la descripción de la trama «%1»</translation>
    </message>
    <message>
        <source>Set Character of Plot Thread “%1”</source>
        <translation>Definir el personaje de la trama «%1»</translation>
    </message>
    <message>
        <source>That object no longer exists.</source>
        <translation>Ese objeto ya no existe.</translation>
    </message>
    <message>
        <source>“%1” is locked. Unlock it first to change it.</source>
        <translation>«%1» está bloqueado. Desbloquéalo primero para cambiarlo.</translation>
    </message>
    <message>
        <source>No beat sheet is applied to the project.</source>
        <translation>No hay ninguna hoja de momentos aplicada al proyecto.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a beat of the applied template &apos;%2&apos;.</source>
        <translation>«%1» no es un momento de la plantilla aplicada «%2».</translation>
    </message>
    <message>
        <source>A plot thread named &apos;%1&apos; already exists; choose a distinct name so each thread stays addressable.</source>
        <translation>Ya existe una trama llamada «%1»; elige un nombre distinto para que cada trama pueda nombrarse.</translation>
    </message>
    <message>
        <source>New Plot Thread “%1”</source>
        <translation>Nueva trama «%1»</translation>
    </message>
    <message>
        <source>New Character Arc “%1”</source>
        <translation>Nuevo arco de personaje «%1»</translation>
    </message>
    <message>
        <source>A plot thread named &apos;%1&apos; already exists; renaming onto it would leave both unreachable by name.</source>
        <translation>Ya existe una trama llamada «%1»; darle ese nombre haría que ninguna de las dos pudiera encontrarse por nombre.</translation>
    </message>
    <message>
        <source>Delete Plot Thread “%1”</source>
        <translation>Eliminar la trama «%1»</translation>
    </message>
    <message>
        <source>Set Plot Threads of “%1”</source>
        <translation>Definir las tramas de «%1»</translation>
    </message>
    <message>
        <source>Add “%1” to Plot Thread “%2”</source>
        <translation>Añadir «%1» a la trama «%2»</translation>
    </message>
    <message>
        <source>Remove “%1” from Plot Thread “%2”</source>
        <translation>Quitar «%1» de la trama «%2»</translation>
    </message>
    <message>
        <source>Remove Beat Sheet</source>
        <translation>Quitar la hoja de momentos</translation>
    </message>
    <message>
        <source>Unknown structure template &apos;%1&apos;.</source>
        <translation>Plantilla de estructura desconocida «%1».</translation>
    </message>
    <message>
        <source>Apply Beat Sheet “%1”</source>
        <translation>Aplicar la hoja de momentos «%1»</translation>
    </message>
    <message>
        <source>That document no longer exists.</source>
        <translation>Ese documento ya no existe.</translation>
    </message>
    <message>
        <source>Assign “%1” to Beat “%2”</source>
        <translation>Asignar «%1» al momento «%2»</translation>
    </message>
    <message>
        <source>Clear Beat “%1”</source>
        <translation>Vaciar el momento «%1»</translation>
    </message>
</context>
<context>
    <name>PlotThreadTools</name>
    <message>
        <source>The name &apos;%1&apos; matches %2 entities; make the name unique in the desktop app, or use a more specific name.</source>
        <translation>El nombre «%1» coincide con %2 entidades; haz que el nombre sea único en la aplicación de escritorio o usa un nombre más específico.</translation>
    </message>
    <message>
        <source>No entity named &apos;%1&apos; exists.</source>
        <translation>No existe ninguna entidad llamada «%1».</translation>
    </message>
    <message>
        <source>&quot;new_name&quot; must be a non-empty string.</source>
        <translation>&quot;new_name&quot; debe ser una cadena no vacía.</translation>
    </message>
    <message>
        <source>&quot;threads&quot; must be an array of thread names ([] clears the tags).</source>
        <translation>&quot;threads&quot; debe ser una matriz de nombres de tramas ([] borra las etiquetas).</translation>
    </message>
</context>
<context>
    <name>PlotThreads</name>
    <message>
        <source>No plot thread named &apos;%1&apos; exists.</source>
        <translation>No existe ninguna trama llamada «%1».</translation>
    </message>
    <message>
        <source>The name &apos;%1&apos; matches %2 plot threads; rename one in the desktop app so the name is unique.</source>
        <translation>El nombre «%1» coincide con %2 tramas; cambia el nombre de una en la aplicación de escritorio para que sea único.</translation>
    </message>
</context>
<context>
    <name>PluginHost</name>
    <message>
        <source>not an Inkwarden plugin</source>
        <translation>no es un complemento de Inkwarden</translation>
    </message>
    <message>
        <source>the plugin threw a foreign exception while registering</source>
        <translation>el complemento ha lanzado una excepción ajena al registrarse</translation>
    </message>
    <message>
        <source>the plugin threw while registering: %1</source>
        <translation>el complemento ha lanzado una excepción al registrarse: %1</translation>
    </message>
    <message>
        <source>the plugin threw a foreign exception while starting</source>
        <translation>el complemento ha lanzado una excepción ajena al iniciarse</translation>
    </message>
    <message>
        <source>the plugin threw while starting: %1</source>
        <translation>el complemento ha lanzado una excepción al iniciarse: %1</translation>
    </message>
    <message>
        <source>(the plugin threw while reporting its identity)</source>
        <translation>(el complemento ha lanzado una excepción al informar de su identidad)</translation>
    </message>
    <message>
        <source>incompatible plugin API version %1 (this app supports %2)</source>
        <translation>versión de la API de complementos incompatible %1 (esta aplicación admite la %2)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; threw a foreign exception while %2</source>
        <translation>«%1» ha lanzado una excepción ajena al %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; threw while %2: %3</source>
        <translation>«%1» ha lanzado una excepción al %2: %3</translation>
    </message>
</context>
<context>
    <name>PluginModule</name>
    <message>
        <source>A plugin panel failed to load: %1</source>
        <translation>No se ha podido cargar un panel de complemento: %1</translation>
    </message>
    <message>
        <source>A plugin command failed: %1</source>
        <translation>Ha fallado una orden de complemento: %1</translation>
    </message>
</context>
<context>
    <name>PointOfViewBalancePanel</name>
    <message>
        <source>Unassigned</source>
        <translation>Sin asignar</translation>
    </message>
</context>
<context>
    <name>ProjectFind</name>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Replace in Project</source>
        <translation>Reemplazar en el proyecto</translation>
    </message>
</context>
<context>
    <name>ProjectFolder</name>
    <message>
        <source>Left out the object file %1: %2 The file is kept as it is.</source>
        <translation>Se ha omitido el archivo de objeto %1: %2 El archivo se conserva tal cual.</translation>
    </message>
    <message>
        <source>Left out the object file %1 (“%2”): %3 The file is kept as it is.</source>
        <translation>Se ha omitido el archivo de objeto %1 («%2»): %3 El archivo se conserva tal cual.</translation>
    </message>
    <message>
        <source>Refused %1: it is a symbolic link to %2, outside the project.</source>
        <translation>Se ha rechazado %1: es un enlace simbólico a %2, fuera del proyecto.</translation>
    </message>
    <message>
        <source>Cannot read file: %1</source>
        <translation>No se puede leer el archivo: %1</translation>
    </message>
    <message>
        <source>it is not UTF-8 text.</source>
        <translation>no es texto UTF-8.</translation>
    </message>
    <message>
        <source>it is not a complete JSON object.</source>
        <translation>no es un objeto JSON completo.</translation>
    </message>
    <message>
        <source>Malformed object file: %1</source>
        <translation>Archivo de objeto mal formado: %1</translation>
    </message>
    <message>
        <source>it has no valid id or object type.</source>
        <translation>no tiene un id ni un tipo de objeto válidos.</translation>
    </message>
    <message>
        <source>Duplicate object id %1 in %2</source>
        <translation>Id de objeto duplicado %1 en %2</translation>
    </message>
    <message>
        <source>Skipped the category file %1: its id %2 is already used by %3.</source>
        <translation>Se ha omitido el archivo de categoría %1: su id %2 ya lo usa %3.</translation>
    </message>
    <message>
        <source>In project.json, “%1” held a value of the wrong type; it was read as empty, and the next save writes it in its proper form.</source>
        <translation>En project.json, «%1» tenía un valor de tipo incorrecto; se ha leído como vacío y el próximo guardado lo escribirá en su forma correcta.</translation>
    </message>
    <message>
        <source>Project folder not found: %1</source>
        <translation>No se ha encontrado la carpeta del proyecto: %1</translation>
    </message>
    <message>
        <source>The project&apos;s settings file project.json was missing: the project&apos;s lists, records and settings start empty, and the next save writes a new one.</source>
        <translation>Faltaba el archivo de ajustes del proyecto, project.json: las listas, registros y ajustes del proyecto empiezan vacíos y el próximo guardado escribirá uno nuevo.</translation>
    </message>
    <message>
        <source>Cannot create project folder: %1</source>
        <translation>No se puede crear la carpeta del proyecto: %1</translation>
    </message>
    <message>
        <source>Cannot create taxonomy folder: %1</source>
        <translation>No se puede crear la carpeta de la taxonomía: %1</translation>
    </message>
    <message>
        <source>Could not save the category %1: its file %2 was skipped when the project was opened. Rename or remove that file first.</source>
        <translation>No se ha podido guardar la categoría %1: su archivo %2 se omitió al abrir el proyecto. Cambia el nombre de ese archivo o quítalo primero.</translation>
    </message>
</context>
<context>
    <name>ProjectLock</name>
    <message>
        <source>Another Inkwarden program (the desktop or an MCP server) is busy saving this project. Try again in a moment.</source>
        <translation>Otro programa de Inkwarden (el de escritorio o un servidor MCP) está guardando este proyecto. Vuelve a intentarlo dentro de un momento.</translation>
    </message>
</context>
<context>
    <name>ProjectModule</name>
    <message>
        <source>Merged external changes into the project.</source>
        <translation>Se han combinado los cambios externos en el proyecto.</translation>
    </message>
    <message>
        <source>Mounted Libraries</source>
        <translation>Bibliotecas montadas</translation>
    </message>
</context>
<context>
    <name>ProjectTemplates</name>
    <message>
        <source>Could not prepare the file %1 of the new project.</source>
        <translation>No se ha podido preparar el archivo %1 del nuevo proyecto.</translation>
    </message>
    <message>
        <source>The folder %1 is not empty. A new project from a template needs an empty or new folder.</source>
        <translation>La carpeta %1 no está vacía. Un proyecto nuevo a partir de una plantilla necesita una carpeta vacía o nueva.</translation>
    </message>
    <message>
        <source>Could not copy the template %1 into %2.</source>
        <translation>No se ha podido copiar la plantilla %1 en %2.</translation>
    </message>
    <message>
        <source>Could not copy the project into the template folder %1.</source>
        <translation>No se ha podido copiar el proyecto en la carpeta de plantillas %1.</translation>
    </message>
</context>
<context>
    <name>PropertyMigration</name>
    <message>
        <source>1 property would move down to the one entity using it:</source>
        <translation>1 propiedad bajaría a la única entidad que la usa:</translation>
    </message>
    <message numerus="yes">
        <source>%n properties would move down to the one entity using them:</source>
        <translation>
            <numerusform>%n propiedad bajaría a la única entidad que la usa:</numerusform>
            <numerusform>%n propiedades bajarían a la única entidad que usa cada una:</numerusform>
        </translation>
    </message>
    <message>
        <source>- %1 &gt; %2  -&gt;  %3</source>
        <translation>- %1 &gt; %2  -&gt;  %3</translation>
    </message>
    <message>
        <source>Nothing to move: every property is used by no entity at all, or by two or more, and both of those stay on their category.</source>
        <translation>Nada que mover: cada propiedad o no la usa ninguna entidad o la usan dos o más, y en ambos casos se queda en su categoría.</translation>
    </message>
    <message>
        <source>1 property stay where they are.</source>
        <translation>1 propiedad se queda donde está.</translation>
    </message>
    <message numerus="yes">
        <source>%n properties stay where they are.</source>
        <translation>
            <numerusform>%n propiedad se queda donde está.</numerusform>
            <numerusform>%n propiedades se quedan donde están.</numerusform>
        </translation>
    </message>
    <message>
        <source>No value is read, written or deleted -- only definitions move, so every value still has somewhere to show.</source>
        <translation>No se lee, escribe ni elimina ningún valor: solo se mueven definiciones, así que cada valor sigue teniendo dónde mostrarse.</translation>
    </message>
    <message>
        <source>Tidy properties</source>
        <translation>Ordenar propiedades</translation>
    </message>
</context>
<context>
    <name>PropertyMigrationTool</name>
    <message>
        <source>MCP: merge duplicate categories</source>
        <translation>MCP: combinar categorías duplicadas</translation>
    </message>
    <message>
        <source>Merge duplicate categories</source>
        <translation>Combinar categorías duplicadas</translation>
    </message>
    <message>
        <source>MCP: decline property migration</source>
        <translation>MCP: rechazar la migración de propiedades</translation>
    </message>
    <message>
        <source>MCP: apply property migration</source>
        <translation>MCP: aplicar la migración de propiedades</translation>
    </message>
</context>
<context>
    <name>PropertyOperations</name>
    <message>
        <source>There is no such category in this project.</source>
        <translation>No existe esa categoría en este proyecto.</translation>
    </message>
    <message>
        <source>There is no such entity in this project.</source>
        <translation>No existe esa entidad en este proyecto.</translation>
    </message>
    <message>
        <source>“%1” is locked. Unlock it first to change it.</source>
        <translation>«%1» está bloqueado. Desbloquéalo primero para cambiarlo.</translation>
    </message>
    <message>
        <source>“%1” has no property “%2” of its own.</source>
        <translation>«%1» no tiene ninguna propiedad «%2» propia.</translation>
    </message>
    <message>
        <source>A property needs a name that is not blank.</source>
        <translation>Una propiedad necesita un nombre que no esté en blanco.</translation>
    </message>
    <message>
        <source>Set Inherited Properties of Category “%1”</source>
        <translation>Definir las propiedades heredadas de la categoría «%1»</translation>
    </message>
    <message>
        <source>Set Dropped Properties of Category “%1”</source>
        <translation>Definir las propiedades descartadas de la categoría «%1»</translation>
    </message>
    <message>
        <source>Edit Property “%1” of Category “%2”</source>
        <translation>Editar la propiedad «%1» de la categoría «%2»</translation>
    </message>
    <message>
        <source>Add Property “%1” to Category “%2”</source>
        <translation>Añadir la propiedad «%1» a la categoría «%2»</translation>
    </message>
    <message>
        <source>Convert Property “%1” of Category “%2”</source>
        <translation>Convertir la propiedad «%1» de la categoría «%2»</translation>
    </message>
    <message>
        <source>Remove Property “%1” from Category “%2”</source>
        <translation>Quitar la propiedad «%1» de la categoría «%2»</translation>
    </message>
    <message>
        <source>Move Property “%1” of Category “%2”</source>
        <translation>Mover la propiedad «%1» de la categoría «%2»</translation>
    </message>
    <message>
        <source>“%1” is locked, and giving it “%2” would change it. Unlock it first.</source>
        <translation>«%1» está bloqueado, y darle «%2» lo cambiaría. Desbloquéalo primero.</translation>
    </message>
    <message>
        <source>Give Property “%1” to the Entities Using It</source>
        <translation>Dar la propiedad «%1» a las entidades que la usan</translation>
    </message>
    <message>
        <source>“%1” is a fixed property of the category “%2”, which supplies its value for everything beneath it; an entity cannot hold its own.</source>
        <translation>«%1» es una propiedad fija de la categoría «%2», que aporta su valor a todo lo que está por debajo; una entidad no puede tener uno propio.</translation>
    </message>
    <message>
        <source>Edit Property “%1” of Entity “%2”</source>
        <translation>Editar la propiedad «%1» de la entidad «%2»</translation>
    </message>
    <message>
        <source>Add Property “%1” to Entity “%2”</source>
        <translation>Añadir la propiedad «%1» a la entidad «%2»</translation>
    </message>
    <message>
        <source>Remove Property “%1” from Entity “%2”</source>
        <translation>Quitar la propiedad «%1» de la entidad «%2»</translation>
    </message>
    <message>
        <source>“%1” has no property “%2”.</source>
        <translation>«%1» no tiene ninguna propiedad «%2».</translation>
    </message>
    <message>
        <source>Move Property “%1”</source>
        <translation>Mover la propiedad «%1»</translation>
    </message>
    <message>
        <source>Move Property “%1” of Entity “%2”</source>
        <translation>Mover la propiedad «%1» de la entidad «%2»</translation>
    </message>
    <message>
        <source>“%1” is in no category to give the property to.</source>
        <translation>«%1» no está en ninguna categoría a la que dar la propiedad.</translation>
    </message>
    <message>
        <source>Give Property “%1” to Category “%2”</source>
        <translation>Dar la propiedad «%1» a la categoría «%2»</translation>
    </message>
    <message>
        <source>Tidy Up Properties</source>
        <translation>Ordenar las propiedades</translation>
    </message>
</context>
<context>
    <name>RandomTableOperations</name>
    <message>
        <source>The random table no longer exists.</source>
        <translation>La tabla aleatoria ya no existe.</translation>
    </message>
    <message>
        <source>A random table needs a title.</source>
        <translation>Una tabla aleatoria necesita un título.</translation>
    </message>
    <message>
        <source>An outcome&apos;s weight must be at least 1.</source>
        <translation>El peso de un resultado debe ser al menos 1.</translation>
    </message>
    <message>
        <source>The project already holds an object of that id.</source>
        <translation>El proyecto ya contiene un objeto con ese id.</translation>
    </message>
    <message>
        <source>New Random Table “%1”</source>
        <translation>Nueva tabla aleatoria «%1»</translation>
    </message>
    <message>
        <source>Duplicate Random Table “%1”</source>
        <translation>Duplicar la tabla aleatoria «%1»</translation>
    </message>
    <message>
        <source>Rename Random Table “%1”</source>
        <translation>Cambiar el nombre de la tabla aleatoria «%1»</translation>
    </message>
    <message>
        <source>Edit Outcomes of “%1”</source>
        <translation>Editar los resultados de «%1»</translation>
    </message>
    <message>
        <source>Edit Random Table “%1”</source>
        <translation>Editar la tabla aleatoria «%1»</translation>
    </message>
    <message>
        <source>Add Outcome to “%1”</source>
        <translation>Añadir un resultado a «%1»</translation>
    </message>
    <message>
        <source>The table has no such outcome.</source>
        <translation>La tabla no tiene ese resultado.</translation>
    </message>
    <message>
        <source>Remove Outcome from “%1”</source>
        <translation>Quitar un resultado de «%1»</translation>
    </message>
</context>
<context>
    <name>RandomTableTools</name>
    <message>
        <source>&quot;seed&quot; must be a non-negative integer.</source>
        <translation>&quot;seed&quot; debe ser un entero no negativo.</translation>
    </message>
</context>
<context>
    <name>Reconcile</name>
    <message>
        <source>your version</source>
        <translation>tu versión</translation>
    </message>
    <message>
        <source>the version saved by another program</source>
        <translation>la versión guardada por otro programa</translation>
    </message>
    <message>
        <source>Refused to write a merged file outside the project folder: %1</source>
        <translation>Se ha rechazado escribir un archivo combinado fuera de la carpeta del proyecto: %1</translation>
    </message>
    <message>
        <source>Could not create the folder for: %1</source>
        <translation>No se ha podido crear la carpeta para: %1</translation>
    </message>
</context>
<context>
    <name>RecoveryState</name>
    <message>
        <source>Could not read a project file: %1</source>
        <translation>No se ha podido leer un archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>Unsaved changes from a session that ended unexpectedly could not be restored (%1); they are kept in %2.</source>
        <translation>No se han podido restaurar los cambios sin guardar de una sesión que terminó inesperadamente (%1); se conservan en %2.</translation>
    </message>
</context>
<context>
    <name>RemoveCanvasCardCommand</name>
    <message>
        <source>Remove card</source>
        <translation>Quitar la tarjeta</translation>
    </message>
</context>
<context>
    <name>RemoveCanvasConnectionCommand</name>
    <message>
        <source>Disconnect cards</source>
        <translation>Desconectar tarjetas</translation>
    </message>
</context>
<context>
    <name>RemoveCategoryCommand</name>
    <message>
        <source>Remove category</source>
        <translation>Quitar la categoría</translation>
    </message>
</context>
<context>
    <name>RemoveFieldCommand</name>
    <message>
        <source>Remove field</source>
        <translation>Quitar el campo</translation>
    </message>
</context>
<context>
    <name>RemoveLexiconEntryCommand</name>
    <message>
        <source>Remove lexicon entry</source>
        <translation>Quitar la entrada del léxico</translation>
    </message>
</context>
<context>
    <name>RemoveMediaAnnotationCommand</name>
    <message>
        <source>Remove annotation</source>
        <translation>Quitar la anotación</translation>
    </message>
</context>
<context>
    <name>RemoveObjectCommand</name>
    <message>
        <source>Remove object</source>
        <translation>Quitar el objeto</translation>
    </message>
</context>
<context>
    <name>RenameCategoryCommand</name>
    <message>
        <source>Rename category</source>
        <translation>Cambiar el nombre de la categoría</translation>
    </message>
</context>
<context>
    <name>ReparentCategoryCommand</name>
    <message>
        <source>Move category</source>
        <translation>Mover la categoría</translation>
    </message>
</context>
<context>
    <name>ReparentCategoryToEntityCommand</name>
    <message>
        <source>Move category under entity</source>
        <translation>Mover la categoría bajo una entidad</translation>
    </message>
</context>
<context>
    <name>ResearchModule</name>
    <message>
        <source>Sources</source>
        <translation>Fuentes</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>&amp;Research</source>
        <translation>&amp;Investigación</translation>
    </message>
    <message>
        <source>&amp;Writing</source>
        <translation>&amp;Escritura</translation>
    </message>
</context>
<context>
    <name>RtfWriter</name>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
</context>
<context>
    <name>SampleFolder</name>
    <message>
        <source>The folder %1 holds files but no project, so the sample project was not written into it. Move those files away, or give a project path.</source>
        <translation>La carpeta %1 contiene archivos pero ningún proyecto, así que no se ha escrito en ella el proyecto de ejemplo. Retira esos archivos o indica la ruta de un proyecto.</translation>
    </message>
    <message>
        <source>Could not create the folder %1.</source>
        <translation>No se ha podido crear la carpeta %1.</translation>
    </message>
    <message>
        <source>Could not write the sample project to %1: %2</source>
        <translation>No se ha podido escribir el proyecto de ejemplo en %1: %2</translation>
    </message>
</context>
<context>
    <name>SampleMapPicture</name>
    <message>
        <source>Could not create the folder %1.</source>
        <translation>No se ha podido crear la carpeta %1.</translation>
    </message>
    <message>
        <source>Could not draw the sample map picture %1.</source>
        <translation>No se ha podido dibujar la imagen del mapa de ejemplo %1.</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>Could not write &apos;%1&apos; because the disk is full. Free some space and try again.</source>
        <translation>No se ha podido escribir «%1» porque el disco está lleno. Libera espacio y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Could not write &apos;%1&apos;: it is on a read-only file system.</source>
        <translation>No se ha podido escribir «%1»: está en un sistema de archivos de solo lectura.</translation>
    </message>
    <message>
        <source>Could not write &apos;%1&apos;: permission denied (the file or its folder is read-only).</source>
        <translation>No se ha podido escribir «%1»: permiso denegado (el archivo o su carpeta son de solo lectura).</translation>
    </message>
    <message>
        <source>Could not write &apos;%1&apos;: %2.</source>
        <translation>No se ha podido escribir «%1»: %2.</translation>
    </message>
    <message>
        <source>Another program changed &apos;%1&apos; while the project was being saved; its version was kept.</source>
        <translation>Otro programa ha cambiado «%1» mientras se guardaba el proyecto; se ha conservado su versión.</translation>
    </message>
    <message>
        <source>Could not remove &apos;%1&apos;: %2.</source>
        <translation>No se ha podido quitar «%1»: %2.</translation>
    </message>
    <message>
        <source>Could not write the files of &apos;%1&apos; to the disk: %2.</source>
        <translation>No se han podido escribir en el disco los archivos de «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>SaveJournal</name>
    <message>
        <source>Another program changed &apos;%1&apos; while the project was being saved; its version was kept.</source>
        <translation>Otro programa ha cambiado «%1» mientras se guardaba el proyecto; se ha conservado su versión.</translation>
    </message>
    <message>
        <source>Could not write &apos;%1&apos;: %2.</source>
        <translation>No se ha podido escribir «%1»: %2.</translation>
    </message>
    <message>
        <source>Could not remove &apos;%1&apos;: %2.</source>
        <translation>No se ha podido quitar «%1»: %2.</translation>
    </message>
    <message>
        <source>Could not finish the interrupted save of &apos;%1&apos;: %2.</source>
        <translation>No se ha podido terminar el guardado interrumpido de «%1»: %2.</translation>
    </message>
    <message>
        <source>A save of &apos;%1&apos; was cut short. It was completed when the project was opened, except for these files, which another program had changed since or whose new text did not reach the disk whole; they were left as they are: %2</source>
        <translation>Un guardado de «%1» quedó interrumpido. Se ha completado al abrir el proyecto, salvo estos archivos, que otro programa había cambiado desde entonces o cuyo texto nuevo no llegó entero al disco; se han dejado como estaban: %2</translation>
    </message>
    <message>
        <source>A save of &apos;%1&apos; was cut short and its record is damaged, so it could not be completed: some of the files it changed may hold their new text and others their old. Check the project for changes that are only partly there.</source>
        <translation>Un guardado de «%1» quedó interrumpido y su registro está dañado, así que no se ha podido completar: algunos de los archivos que cambió pueden tener su texto nuevo y otros el antiguo. Revisa el proyecto en busca de cambios que solo estén a medias.</translation>
    </message>
    <message>
        <source>Could not create the folder for: %1</source>
        <translation>No se ha podido crear la carpeta para: %1</translation>
    </message>
    <message>
        <source>Could not write the files of &apos;%1&apos; to the disk: %2.</source>
        <translation>No se han podido escribir en el disco los archivos de «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>ScriptArgs</name>
    <message>
        <source>%1: &apos;%2&apos; is not a known transform. Use mirror-y (flip across a HORIZONTAL axis -- the parts keep their left-to-right order), mirror-x (flip across a vertical axis -- the order reverses), rotate180, rotate90 or rotate270.</source>
        <translation>%1: «%2» no es una transformación conocida. Usa mirror-y (voltear sobre un eje HORIZONTAL: las partes conservan su orden de izquierda a derecha), mirror-x (voltear sobre un eje vertical: el orden se invierte), rotate180, rotate90 o rotate270.</translation>
    </message>
    <message>
        <source>set_writing_system: two glyphs are named &apos;%1&apos;; a glyph&apos;s name is its identity in the script, so give each glyph a name of its own.</source>
        <translation>set_writing_system: hay dos glifos llamados «%1»; el nombre de un glifo es su identidad en la escritura, así que da a cada glifo un nombre propio.</translation>
    </message>
</context>
<context>
    <name>ScriptEngine</name>
    <message>
        <source>The script&apos;s result could not be read within the time limit of %1 ms.</source>
        <translation>No se ha podido leer el resultado del script dentro del límite de tiempo de %1 ms.</translation>
    </message>
    <message>
        <source>This method belongs to an earlier %1, which is gone; take it from %1 again.</source>
        <translation>Este método pertenece a un %1 anterior, que ya no existe; vuelve a tomarlo de %1.</translation>
    </message>
</context>
<context>
    <name>ScriptingModule</name>
    <message>
        <source>Script Console</source>
        <translation>Consola de scripts</translation>
    </message>
    <message>
        <source>&amp;Assistant</source>
        <translation>&amp;Asistente</translation>
    </message>
</context>
<context>
    <name>ScrivenerImport</name>
    <message>
        <source>Imported Project</source>
        <translation>Proyecto importado</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
</context>
<context>
    <name>SearchOperations</name>
    <message>
        <source>A saved search needs a name and something to search for.</source>
        <translation>Una búsqueda guardada necesita un nombre y algo que buscar.</translation>
    </message>
    <message>
        <source>Save Search “%1”</source>
        <translation>Guardar la búsqueda «%1»</translation>
    </message>
</context>
<context>
    <name>SetAiExclusionCommand</name>
    <message>
        <source>Set AI exclusion</source>
        <translation>Definir la exclusión de la IA</translation>
    </message>
</context>
<context>
    <name>SetAudiencesCommand</name>
    <message>
        <source>Edit audiences</source>
        <translation>Editar públicos</translation>
    </message>
</context>
<context>
    <name>SetBeatSheetCommand</name>
    <message>
        <source>Edit beat sheet</source>
        <translation>Editar la hoja de momentos</translation>
    </message>
</context>
<context>
    <name>SetCalendarCommand</name>
    <message>
        <source>Set calendar</source>
        <translation>Definir el calendario</translation>
    </message>
</context>
<context>
    <name>SetCanvasCardCommand</name>
    <message>
        <source>Move card</source>
        <translation>Mover la tarjeta</translation>
    </message>
</context>
<context>
    <name>SetCanvasTitleCommand</name>
    <message>
        <source>Rename canvas</source>
        <translation>Cambiar el nombre del lienzo</translation>
    </message>
</context>
<context>
    <name>SetCategoryKeyListCommand</name>
    <message>
        <source>Set inherited properties</source>
        <translation>Definir las propiedades heredadas</translation>
    </message>
    <message>
        <source>Set excluded properties</source>
        <translation>Definir las propiedades excluidas</translation>
    </message>
</context>
<context>
    <name>SetChartCommand</name>
    <message>
        <source>Edit chart</source>
        <translation>Editar el gráfico</translation>
    </message>
</context>
<context>
    <name>SetCommentCommand</name>
    <message>
        <source>Edit comment</source>
        <translation>Editar el comentario</translation>
    </message>
</context>
<context>
    <name>SetCommentTargetCommand</name>
    <message>
        <source>Move comment</source>
        <translation>Mover el comentario</translation>
    </message>
</context>
<context>
    <name>SetContinuityRulesCommand</name>
    <message>
        <source>Set continuity rules</source>
        <translation>Definir las reglas de continuidad</translation>
    </message>
</context>
<context>
    <name>SetDefaultAudiencesCommand</name>
    <message>
        <source>Set the default audience</source>
        <translation>Definir el público predeterminado</translation>
    </message>
</context>
<context>
    <name>SetDocumentBodyCommand</name>
    <message>
        <source>Edit document body</source>
        <translation>Editar el cuerpo del documento</translation>
    </message>
</context>
<context>
    <name>SetDocumentFootnotesCommand</name>
    <message>
        <source>Edit footnotes</source>
        <translation>Editar las notas al pie</translation>
    </message>
</context>
<context>
    <name>SetDocumentKindCommand</name>
    <message>
        <source>Change document kind</source>
        <translation>Cambiar el tipo de documento</translation>
    </message>
</context>
<context>
    <name>SetDocumentPointOfViewCommand</name>
    <message>
        <source>Edit point of view</source>
        <translation>Editar el punto de vista</translation>
    </message>
</context>
<context>
    <name>SetDocumentRevisionBaselineCommand</name>
    <message>
        <source>Mark screenplay revision</source>
        <translation>Marcar la revisión del guion</translation>
    </message>
</context>
<context>
    <name>SetDocumentSceneInstantCommand</name>
    <message>
        <source>Set scene date</source>
        <translation>Definir la fecha de la escena</translation>
    </message>
</context>
<context>
    <name>SetDocumentSourcesCommand</name>
    <message>
        <source>Cite source</source>
        <translation>Citar una fuente</translation>
    </message>
</context>
<context>
    <name>SetDocumentStatusCommand</name>
    <message>
        <source>Edit status</source>
        <translation>Editar el estado</translation>
    </message>
</context>
<context>
    <name>SetDocumentSynopsisCommand</name>
    <message>
        <source>Edit synopsis</source>
        <translation>Editar la sinopsis</translation>
    </message>
</context>
<context>
    <name>SetDocumentTargetCommand</name>
    <message>
        <source>Set word-count target</source>
        <translation>Definir el objetivo de palabras</translation>
    </message>
</context>
<context>
    <name>SetDocumentTensionLevelCommand</name>
    <message>
        <source>Edit tension</source>
        <translation>Editar la tensión</translation>
    </message>
</context>
<context>
    <name>SetDocumentTitleCommand</name>
    <message>
        <source>Rename document</source>
        <translation>Cambiar el nombre del documento</translation>
    </message>
</context>
<context>
    <name>SetDocumentVariantsCommand</name>
    <message>
        <source>Edit document variants</source>
        <translation>Editar las variantes del documento</translation>
    </message>
</context>
<context>
    <name>SetDocumentVersionsCommand</name>
    <message>
        <source>Edit version history</source>
        <translation>Editar el historial de versiones</translation>
    </message>
</context>
<context>
    <name>SetEntityAliasesCommand</name>
    <message>
        <source>Set aliases</source>
        <translation>Definir los alias</translation>
    </message>
</context>
<context>
    <name>SetEntityCategoryCommand</name>
    <message>
        <source>Move entity to category</source>
        <translation>Mover la entidad a una categoría</translation>
    </message>
</context>
<context>
    <name>SetEntityGalleryCommand</name>
    <message>
        <source>Set entity gallery</source>
        <translation>Definir la galería de la entidad</translation>
    </message>
</context>
<context>
    <name>SetEntityLifespanCommand</name>
    <message>
        <source>Edit lifespan</source>
        <translation>Editar la vida</translation>
    </message>
</context>
<context>
    <name>SetEntityNameCommand</name>
    <message>
        <source>Rename entity</source>
        <translation>Cambiar el nombre de la entidad</translation>
    </message>
</context>
<context>
    <name>SetEntityOwnFieldsCommand</name>
    <message>
        <source>Change entity properties</source>
        <translation>Cambiar las propiedades de la entidad</translation>
    </message>
</context>
<context>
    <name>SetEntityTemplatesCommand</name>
    <message>
        <source>Update entity templates</source>
        <translation>Actualizar las plantillas de entidad</translation>
    </message>
</context>
<context>
    <name>SetEntityTimedValuesCommand</name>
    <message>
        <source>Set state over time</source>
        <translation>Definir el estado en el tiempo</translation>
    </message>
</context>
<context>
    <name>SetFieldValueCommand</name>
    <message>
        <source>Set field value</source>
        <translation>Definir el valor del campo</translation>
    </message>
</context>
<context>
    <name>SetLanguageCommand</name>
    <message>
        <source>Edit language</source>
        <translation>Editar la lengua</translation>
    </message>
</context>
<context>
    <name>SetLanguageGrammarCommand</name>
    <message>
        <source>Edit grammar</source>
        <translation>Editar la gramática</translation>
    </message>
</context>
<context>
    <name>SetLanguageOrthographyCommand</name>
    <message>
        <source>Edit orthography</source>
        <translation>Editar la ortografía</translation>
    </message>
</context>
<context>
    <name>SetLanguagePhonotacticsCommand</name>
    <message>
        <source>Edit phonotactics</source>
        <translation>Editar la fonotáctica</translation>
    </message>
</context>
<context>
    <name>SetLanguageSoundChangesCommand</name>
    <message>
        <source>Edit sound changes</source>
        <translation>Editar los cambios fonéticos</translation>
    </message>
</context>
<context>
    <name>SetLanguageWritingSystemCommand</name>
    <message>
        <source>Edit writing system</source>
        <translation>Editar el sistema de escritura</translation>
    </message>
</context>
<context>
    <name>SetLexiconEntryCommand</name>
    <message>
        <source>Edit lexicon entry</source>
        <translation>Editar la entrada del léxico</translation>
    </message>
</context>
<context>
    <name>SetLibraryMountsCommand</name>
    <message>
        <source>Update mounted libraries</source>
        <translation>Actualizar las bibliotecas montadas</translation>
    </message>
</context>
<context>
    <name>SetMapGridCommand</name>
    <message>
        <source>Edit map grid</source>
        <translation>Editar la cuadrícula del mapa</translation>
    </message>
</context>
<context>
    <name>SetMapImageCommand</name>
    <message>
        <source>Set map image</source>
        <translation>Definir la imagen del mapa</translation>
    </message>
</context>
<context>
    <name>SetMapPinsCommand</name>
    <message>
        <source>Edit map pins</source>
        <translation>Editar las chinchetas del mapa</translation>
    </message>
</context>
<context>
    <name>SetMapRegionsCommand</name>
    <message>
        <source>Edit map regions</source>
        <translation>Editar las regiones del mapa</translation>
    </message>
</context>
<context>
    <name>SetMapRoutesCommand</name>
    <message>
        <source>Edit map routes</source>
        <translation>Editar los recorridos del mapa</translation>
    </message>
</context>
<context>
    <name>SetMapTitleCommand</name>
    <message>
        <source>Rename map</source>
        <translation>Cambiar el nombre del mapa</translation>
    </message>
</context>
<context>
    <name>SetMapTokensCommand</name>
    <message>
        <source>Edit map tokens</source>
        <translation>Editar las fichas del mapa</translation>
    </message>
</context>
<context>
    <name>SetMapTravelSettingsCommand</name>
    <message>
        <source>Set map travel settings</source>
        <translation>Definir los ajustes de viaje del mapa</translation>
    </message>
</context>
<context>
    <name>SetMediaCaptionCommand</name>
    <message>
        <source>Edit caption</source>
        <translation>Editar el pie de foto</translation>
    </message>
</context>
<context>
    <name>SetMediaCropCommand</name>
    <message>
        <source>Crop image</source>
        <translation>Recortar la imagen</translation>
    </message>
</context>
<context>
    <name>SetObjectLockCommand</name>
    <message>
        <source>Lock</source>
        <translation>Bloquear</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Desbloquear</translation>
    </message>
</context>
<context>
    <name>SetObjectPlotThreadsCommand</name>
    <message>
        <source>Tag plot threads</source>
        <translation>Etiquetar tramas</translation>
    </message>
</context>
<context>
    <name>SetObjectTagsCommand</name>
    <message>
        <source>Set tags</source>
        <translation>Definir las etiquetas</translation>
    </message>
</context>
<context>
    <name>SetObjectVisibilityCommand</name>
    <message>
        <source>Set visibility</source>
        <translation>Definir la visibilidad</translation>
    </message>
</context>
<context>
    <name>SetPinnedCommand</name>
    <message>
        <source>Pin</source>
        <translation>Fijar</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Dejar de fijar</translation>
    </message>
</context>
<context>
    <name>SetPlotThreadsCommand</name>
    <message>
        <source>Edit plot threads</source>
        <translation>Editar las tramas</translation>
    </message>
</context>
<context>
    <name>SetPropertyMigrationAnswerCommand</name>
    <message>
        <source>Record property migration answer</source>
        <translation>Registrar la respuesta de la migración de propiedades</translation>
    </message>
</context>
<context>
    <name>SetRandomTableCommand</name>
    <message>
        <source>Edit random table</source>
        <translation>Editar la tabla aleatoria</translation>
    </message>
</context>
<context>
    <name>SetReckoningsCommand</name>
    <message>
        <source>Set reckonings</source>
        <translation>Definir los cómputos</translation>
    </message>
</context>
<context>
    <name>SetSavedSearchesCommand</name>
    <message>
        <source>Update saved searches</source>
        <translation>Actualizar las búsquedas guardadas</translation>
    </message>
</context>
<context>
    <name>SetSourceCommand</name>
    <message>
        <source>Edit source</source>
        <translation>Editar la fuente</translation>
    </message>
</context>
<context>
    <name>SetSpreadsheetCellCommand</name>
    <message>
        <source>Edit cell</source>
        <translation>Editar la celda</translation>
    </message>
</context>
<context>
    <name>SetSpreadsheetGridCommand</name>
    <message>
        <source>Update spreadsheet</source>
        <translation>Actualizar la hoja de cálculo</translation>
    </message>
</context>
<context>
    <name>SetSpreadsheetLinkedCategoryCommand</name>
    <message>
        <source>Bind spreadsheet to category</source>
        <translation>Enlazar la hoja de cálculo con una categoría</translation>
    </message>
</context>
<context>
    <name>SetSpreadsheetSizesCommand</name>
    <message>
        <source>Resize</source>
        <translation>Cambiar el tamaño</translation>
    </message>
</context>
<context>
    <name>SetSpreadsheetTitleCommand</name>
    <message>
        <source>Rename spreadsheet</source>
        <translation>Cambiar el nombre de la hoja de cálculo</translation>
    </message>
</context>
<context>
    <name>SetStatBlockCommand</name>
    <message>
        <source>Edit stat block</source>
        <translation>Editar el ficha de estadísticas</translation>
    </message>
</context>
<context>
    <name>SetTaskBoardCommand</name>
    <message>
        <source>Move task to board</source>
        <translation>Mover la tarea al tablero</translation>
    </message>
</context>
<context>
    <name>SetTaskDescriptionCommand</name>
    <message>
        <source>Edit task details</source>
        <translation>Editar los detalles de la tarea</translation>
    </message>
</context>
<context>
    <name>SetTaskDoneCommand</name>
    <message>
        <source>Complete task</source>
        <translation>Completar la tarea</translation>
    </message>
    <message>
        <source>Reopen task</source>
        <translation>Reabrir la tarea</translation>
    </message>
</context>
<context>
    <name>SetTaskDueDateCommand</name>
    <message>
        <source>Change task due date</source>
        <translation>Cambiar la fecha de vencimiento de la tarea</translation>
    </message>
</context>
<context>
    <name>SetTaskPriorityCommand</name>
    <message>
        <source>Change task priority</source>
        <translation>Cambiar la prioridad de la tarea</translation>
    </message>
</context>
<context>
    <name>SetTaskStatusCommand</name>
    <message>
        <source>Change task status</source>
        <translation>Cambiar el estado de la tarea</translation>
    </message>
</context>
<context>
    <name>SetTaskSubmissionCommand</name>
    <message>
        <source>Change submission details</source>
        <translation>Cambiar los detalles del envío</translation>
    </message>
</context>
<context>
    <name>SetTaskTargetCommand</name>
    <message>
        <source>Link task</source>
        <translation>Vincular la tarea</translation>
    </message>
</context>
<context>
    <name>SetTaskTitleCommand</name>
    <message>
        <source>Rename task</source>
        <translation>Cambiar el nombre de la tarea</translation>
    </message>
</context>
<context>
    <name>SetTimelineBookmarksCommand</name>
    <message>
        <source>Set timeline bookmarks</source>
        <translation>Definir los marcadores de la línea temporal</translation>
    </message>
</context>
<context>
    <name>SetTimelineErasCommand</name>
    <message>
        <source>Set timeline eras</source>
        <translation>Definir las eras de la línea temporal</translation>
    </message>
</context>
<context>
    <name>SetTimelineEventCommand</name>
    <message>
        <source>Edit timeline event</source>
        <translation>Editar el evento de la línea temporal</translation>
    </message>
</context>
<context>
    <name>SetTimelineMarkersCommand</name>
    <message>
        <source>Set timeline markers</source>
        <translation>Definir los hitos de la línea temporal</translation>
    </message>
</context>
<context>
    <name>SetTimelineTitleCommand</name>
    <message>
        <source>Rename timeline</source>
        <translation>Cambiar el nombre de la línea temporal</translation>
    </message>
</context>
<context>
    <name>SetTimelineViewPresetsCommand</name>
    <message>
        <source>Update timeline view presets</source>
        <translation>Actualizar los ajustes predefinidos de vista de la línea temporal</translation>
    </message>
</context>
<context>
    <name>SetTimelineViewSettingsCommand</name>
    <message>
        <source>Change timeline view</source>
        <translation>Cambiar la vista de la línea temporal</translation>
    </message>
</context>
<context>
    <name>SetWritingGoalCommand</name>
    <message>
        <source>Set writing goal</source>
        <translation>Definir el objetivo de escritura</translation>
    </message>
</context>
<context>
    <name>Site</name>
    <message>
        <source>Could not create the folder &apos;%1&apos;.</source>
        <translation>No se ha podido crear la carpeta «%1».</translation>
    </message>
    <message>
        <source>Could not copy the image &apos;%1&apos; to &apos;%2&apos;.</source>
        <translation>No se ha podido copiar la imagen «%1» en «%2».</translation>
    </message>
</context>
<context>
    <name>SourceDialog</name>
    <message>
        <source>Author(s)</source>
        <translation>Autor(es)</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Journal / Book / Site</source>
        <translation>Revista / libro / sitio</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Editorial</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Issue</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>DOI</source>
        <translation>DOI</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
</context>
<context>
    <name>SourceOperations</name>
    <message>
        <source>The source no longer exists.</source>
        <translation>La fuente ya no existe.</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Add Source “%1”</source>
        <translation>Añadir la fuente «%1»</translation>
    </message>
    <message>
        <source>No BibTeX entries could be parsed from the given text.</source>
        <translation>No se ha podido analizar ninguna entrada BibTeX del texto dado.</translation>
    </message>
    <message>
        <source>Import %1 Sources</source>
        <translation>Importar %1 fuentes</translation>
    </message>
    <message>
        <source>Edit Source “%1”</source>
        <translation>Editar la fuente «%1»</translation>
    </message>
    <message>
        <source>The source could not be copied.</source>
        <translation>No se ha podido copiar la fuente.</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>Duplicate Source “%1”</source>
        <translation>Duplicar la fuente «%1»</translation>
    </message>
    <message>
        <source>Delete Source “%1”</source>
        <translation>Eliminar la fuente «%1»</translation>
    </message>
    <message>
        <source>Save the project before attaching a PDF.</source>
        <translation>Guarda el proyecto antes de adjuntar un PDF.</translation>
    </message>
    <message>
        <source>Attach File to “%1”</source>
        <translation>Adjuntar un archivo a «%1»</translation>
    </message>
    <message>
        <source>The quote is empty.</source>
        <translation>La cita está vacía.</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>p. %1</source>
        <translation>p. %1</translation>
    </message>
    <message>
        <source>Quote from %1, p. %2</source>
        <translation>Cita de %1, p. %2</translation>
    </message>
    <message>
        <source>Capture Quote from “%1”</source>
        <translation>Capturar una cita de «%1»</translation>
    </message>
</context>
<context>
    <name>SourceScan</name>
    <message>
        <source>What should the conversion do with this PDF?</source>
        <translation>¿Qué debe hacer la conversión con este PDF?</translation>
    </message>
    <message>
        <source>Convert its text into the project</source>
        <translation>Convertir su texto e incorporarlo al proyecto</translation>
    </message>
    <message>
        <source>Keep it as a reference (imported asset + research Source)</source>
        <translation>Conservarlo como referencia (recurso importado + fuente de investigación)</translation>
    </message>
</context>
<context>
    <name>SourceTools</name>
    <message>
        <source>&apos;%1&apos; matches %2 sources: %3. Cite by citation key to pick one.</source>
        <translation>«%1» coincide con %2 fuentes: %3. Cita por clave de cita para elegir una.</translation>
    </message>
    <message>
        <source>No source titled or keyed &apos;%1&apos; exists.</source>
        <translation>No existe ninguna fuente con el título o la clave «%1».</translation>
    </message>
    <message>
        <source>MCP: add source</source>
        <translation>MCP: añadir una fuente</translation>
    </message>
    <message>
        <source>MCP: update source</source>
        <translation>MCP: actualizar una fuente</translation>
    </message>
</context>
<context>
    <name>SpeechSynthesis</name>
    <message>
        <source>The speech model returned an error.</source>
        <translation>El modelo de voz ha devuelto un error.</translation>
    </message>
    <message>
        <source>Voice generation is not configured: set a speech endpoint and model in AI ▸ Settings.</source>
        <translation>La generación de voz no está configurada: indica un punto de acceso y un modelo de voz en IA ▸ Preferencias de IA.</translation>
    </message>
    <message>
        <source>Provide text to speak.</source>
        <translation>Indica el texto que se va a leer.</translation>
    </message>
    <message>
        <source>The speech request failed.</source>
        <translation>La petición de voz ha fallado.</translation>
    </message>
    <message>
        <source>The speech model returned no audio.</source>
        <translation>El modelo de voz no ha devuelto audio.</translation>
    </message>
</context>
<context>
    <name>SpreadsheetModule</name>
    <message>
        <source>Spreadsheet</source>
        <translation>Hoja de cálculo</translation>
    </message>
    <message>
        <source>&amp;Data</source>
        <translation>&amp;Datos</translation>
    </message>
</context>
<context>
    <name>SpreadsheetOperations</name>
    <message>
        <source>The spreadsheet no longer exists.</source>
        <translation>La hoja de cálculo ya no existe.</translation>
    </message>
    <message>
        <source>A spreadsheet needs a title.</source>
        <translation>Una hoja de cálculo necesita un título.</translation>
    </message>
    <message>
        <source>That cell lies outside the spreadsheet.</source>
        <translation>Esa celda está fuera de la hoja de cálculo.</translation>
    </message>
    <message>
        <source>The project already holds an object of that id.</source>
        <translation>El proyecto ya contiene un objeto con ese id.</translation>
    </message>
    <message>
        <source>New Spreadsheet “%1”</source>
        <translation>Nueva hoja de cálculo «%1»</translation>
    </message>
    <message>
        <source>Edit Spreadsheet “%1”</source>
        <translation>Editar la hoja de cálculo «%1»</translation>
    </message>
    <message>
        <source>Rename Spreadsheet “%1”</source>
        <translation>Cambiar el nombre de la hoja de cálculo «%1»</translation>
    </message>
    <message>
        <source>Edit Cell %1 in “%2”</source>
        <translation>Editar la celda %1 en «%2»</translation>
    </message>
    <message>
        <source>Edit Cells in “%1”</source>
        <translation>Editar celdas en «%1»</translation>
    </message>
    <message>
        <source>Clear Cells in “%1”</source>
        <translation>Borrar celdas en «%1»</translation>
    </message>
    <message>
        <source>Cut Cells in “%1”</source>
        <translation>Cortar celdas en «%1»</translation>
    </message>
    <message>
        <source>Paste into “%1”</source>
        <translation>Pegar en «%1»</translation>
    </message>
    <message>
        <source>Insert Row in “%1”</source>
        <translation>Insertar una fila en «%1»</translation>
    </message>
    <message>
        <source>Insert Column in “%1”</source>
        <translation>Insertar una columna en «%1»</translation>
    </message>
    <message>
        <source>Delete Rows in “%1”</source>
        <translation>Eliminar filas en «%1»</translation>
    </message>
    <message>
        <source>Delete Columns in “%1”</source>
        <translation>Eliminar columnas en «%1»</translation>
    </message>
    <message>
        <source>Sort Rows in “%1”</source>
        <translation>Ordenar filas en «%1»</translation>
    </message>
    <message>
        <source>Format Cells in “%1”</source>
        <translation>Dar formato a celdas en «%1»</translation>
    </message>
    <message>
        <source>Clear Formatting in “%1”</source>
        <translation>Borrar el formato en «%1»</translation>
    </message>
    <message>
        <source>A column or row needs a size of at least one pixel.</source>
        <translation>Una columna o fila necesita un tamaño de al menos un píxel.</translation>
    </message>
    <message>
        <source>Resize Columns and Rows in “%1”</source>
        <translation>Cambiar el tamaño de columnas y filas en «%1»</translation>
    </message>
    <message>
        <source>The category no longer exists.</source>
        <translation>La categoría ya no existe.</translation>
    </message>
    <message>
        <source>Bind “%1” to “%2”</source>
        <translation>Enlazar «%1» con «%2»</translation>
    </message>
    <message>
        <source>This sheet isn&apos;t linked to a category.</source>
        <translation>Esta hoja no está enlazada con ninguna categoría.</translation>
    </message>
    <message>
        <source>Refresh “%1” from the Codex</source>
        <translation>Actualizar «%1» desde el códice</translation>
    </message>
    <message>
        <source>No rows with a name to save.</source>
        <translation>No hay filas con nombre que guardar.</translation>
    </message>
    <message>
        <source>Save Rows of “%1” to the Codex</source>
        <translation>Guardar las filas de «%1» en el códice</translation>
    </message>
</context>
<context>
    <name>SpreadsheetPanelFormatting</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Moneda</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentaje</translation>
    </message>
    <message>
        <source>Scientific</source>
        <translation>Científico</translation>
    </message>
</context>
<context>
    <name>SpreadsheetTools</name>
    <message>
        <source>MCP: create spreadsheet</source>
        <translation>MCP: crear una hoja de cálculo</translation>
    </message>
    <message>
        <source>MCP: update spreadsheet</source>
        <translation>MCP: actualizar una hoja de cálculo</translation>
    </message>
    <message>
        <source>MCP: create chart</source>
        <translation>MCP: crear un gráfico</translation>
    </message>
    <message>
        <source>MCP: update chart</source>
        <translation>MCP: actualizar un gráfico</translation>
    </message>
</context>
<context>
    <name>StartingPoints</name>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Personajes</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Lugares</translation>
    </message>
    <message>
        <source>Cities</source>
        <translation>Ciudades</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Objetos</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Bienvenida</translation>
    </message>
    <message>
        <source># Welcome to Inkwarden

This is a **prose document**. Use the Format toolbar for bold and italic, and the Codex panel to build your world.

## Getting started

- Create documents from the Document menu
- Build categories and entities in the Codex
- Everything is *undoable* and saves as plain text</source>
        <translation># Te damos la bienvenida a Inkwarden

Este es un **documento en prosa**. Usa la barra de herramientas Formato para la negrita y la cursiva, y el panel Códice para construir tu mundo.

## Primeros pasos

- Crea documentos desde el menú Documento
- Construye categorías y entidades en el códice
- Todo se puede *deshacer* y se guarda como texto sin formato</translation>
    </message>
    <message>
        <source>About Inkwarden</source>
        <translation>Acerca de Inkwarden</translation>
    </message>
    <message>
        <source>A cross-platform writing and worldbuilding workspace — a word processor, validating codex, timeline, maps, spreadsheets and deep AI, kept in sync.</source>
        <translation>Un espacio de trabajo multiplataforma para escribir y construir mundos: procesador de textos, códice validado, línea temporal, mapas, hojas de cálculo e IA a fondo, todo sincronizado.</translation>
    </message>
    <message>
        <source>© %1 Brackenfold Games. All rights reserved.</source>
        <translation>© %1 Brackenfold Games. Todos los derechos reservados.</translation>
    </message>
    <message>
        <source>Save the Sample Project</source>
        <translation>Guardar el proyecto de ejemplo</translation>
    </message>
    <message>
        <source>Inkwarden project (*.inkwarden)</source>
        <translation>Proyecto de Inkwarden (*.inkwarden)</translation>
    </message>
    <message>
        <source>Sample Project</source>
        <translation>Proyecto de ejemplo</translation>
    </message>
    <message>
        <source>Could not create the sample project file.</source>
        <translation>No se ha podido crear el archivo del proyecto de ejemplo.</translation>
    </message>
    <message>
        <source>The sample&apos;s map picture could not be added to the project file.</source>
        <translation>No se ha podido añadir la imagen del mapa de ejemplo al archivo del proyecto.</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Proyecto nuevo</translation>
    </message>
    <message>
        <source>Could not create the project.</source>
        <translation>No se ha podido crear el proyecto.</translation>
    </message>
    <message>
        <source>Could not create the project folder.</source>
        <translation>No se ha podido crear la carpeta del proyecto.</translation>
    </message>
    <message>
        <source>Could not create the project from the template.</source>
        <translation>No se ha podido crear el proyecto a partir de la plantilla.</translation>
    </message>
    <message>
        <source>Could not create the project in that folder.</source>
        <translation>No se ha podido crear el proyecto en esa carpeta.</translation>
    </message>
    <message>
        <source>Could not create the project file.</source>
        <translation>No se ha podido crear el archivo del proyecto.</translation>
    </message>
    <message>
        <source>Save as Template</source>
        <translation>Guardar como plantilla</translation>
    </message>
    <message>
        <source>Save the project first (File ▸ Save), then save it as a template.</source>
        <translation>Guarda primero el proyecto (Archivo ▸ Guardar) y después guárdalo como plantilla.</translation>
    </message>
    <message>
        <source>Template name:</source>
        <translation>Nombre de la plantilla:</translation>
    </message>
    <message>
        <source>Description (optional):</source>
        <translation>Descripción (opcional):</translation>
    </message>
    <message>
        <source>A template named &quot;%1&quot; already exists. Replace it?</source>
        <translation>Ya existe una plantilla llamada «%1». ¿Sustituirla?</translation>
    </message>
    <message>
        <source>Could not replace the existing template.</source>
        <translation>No se ha podido sustituir la plantilla existente.</translation>
    </message>
    <message>
        <source>Could not create the template.</source>
        <translation>No se ha podido crear la plantilla.</translation>
    </message>
    <message>
        <source>Could not write the template manifest.</source>
        <translation>No se ha podido escribir el manifiesto de la plantilla.</translation>
    </message>
    <message>
        <source>Saved template ‘%1’</source>
        <translation>Se ha guardado la plantilla «%1»</translation>
    </message>
    <message>
        <source>Save as Content Pack</source>
        <translation>Guardar como paquete de contenido</translation>
    </message>
    <message>
        <source>Pack name:</source>
        <translation>Nombre del paquete:</translation>
    </message>
    <message>
        <source>Choose an empty folder for the content pack</source>
        <translation>Elige una carpeta vacía para el paquete de contenido</translation>
    </message>
    <message>
        <source>Could not write the content pack.</source>
        <translation>No se ha podido escribir el paquete de contenido.</translation>
    </message>
    <message>
        <source>Saved content pack ‘%1’</source>
        <translation>Se ha guardado el paquete de contenido «%1»</translation>
    </message>
</context>
<context>
    <name>StatBlockOperations</name>
    <message>
        <source>The stat block no longer exists.</source>
        <translation>El ficha de estadísticas ya no existe.</translation>
    </message>
    <message>
        <source>A stat block needs a title.</source>
        <translation>Un ficha de estadísticas necesita un título.</translation>
    </message>
    <message>
        <source>The stat block has no such row.</source>
        <translation>El ficha de estadísticas no tiene esa fila.</translation>
    </message>
    <message>
        <source>The project already holds an object of that id.</source>
        <translation>El proyecto ya contiene un objeto con ese id.</translation>
    </message>
    <message>
        <source>New Stat Block “%1”</source>
        <translation>Nuevo ficha de estadísticas «%1»</translation>
    </message>
    <message>
        <source>Duplicate Stat Block “%1”</source>
        <translation>Duplicar el ficha de estadísticas «%1»</translation>
    </message>
    <message>
        <source>Edit Stat Block “%1”</source>
        <translation>Editar el ficha de estadísticas «%1»</translation>
    </message>
    <message>
        <source>Rename Stat Block “%1”</source>
        <translation>Cambiar el nombre del ficha de estadísticas «%1»</translation>
    </message>
    <message>
        <source>Add Stat to “%1”</source>
        <translation>Añadir una estadística a «%1»</translation>
    </message>
    <message>
        <source>Add Action to “%1”</source>
        <translation>Añadir una acción a «%1»</translation>
    </message>
    <message>
        <source>Remove Stat from “%1”</source>
        <translation>Quitar una estadística de «%1»</translation>
    </message>
    <message>
        <source>Remove Action from “%1”</source>
        <translation>Quitar una acción de «%1»</translation>
    </message>
</context>
<context>
    <name>StatisticsPanel</name>
    <message>
        <source>Words today</source>
        <translation>Palabras de hoy</translation>
    </message>
    <message>
        <source>Writing streak</source>
        <translation>Racha de escritura</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Total words</source>
        <translation>Palabras totales</translation>
    </message>
    <message>
        <source>Total characters</source>
        <translation>Caracteres totales</translation>
    </message>
    <message>
        <source>Average words / document</source>
        <translation>Media de palabras / documento</translation>
    </message>
    <message>
        <source>Longest document</source>
        <translation>Documento más largo</translation>
    </message>
    <message>
        <source>Shortest document</source>
        <translation>Documento más corto</translation>
    </message>
    <message>
        <source>Reading time</source>
        <translation>Tiempo de lectura</translation>
    </message>
    <message>
        <source>Dialogue</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Reading ease</source>
        <translation>Facilidad de lectura</translation>
    </message>
    <message>
        <source>Grade level</source>
        <translation>Nivel escolar</translation>
    </message>
    <message>
        <source>Avg sentence</source>
        <translation>Frase media</translation>
    </message>
    <message>
        <source>Entities</source>
        <translation>Entidades</translation>
    </message>
    <message>
        <source>Entities needing work</source>
        <translation>Entidades por completar</translation>
    </message>
    <message>
        <source>Timelines</source>
        <translation>Líneas temporales</translation>
    </message>
    <message>
        <source>Timeline events</source>
        <translation>Eventos de la línea temporal</translation>
    </message>
    <message>
        <source>Entity mentions</source>
        <translation>Menciones de entidades</translation>
    </message>
    <message>
        <source>Isolated entities</source>
        <translation>Entidades aisladas</translation>
    </message>
    <message>
        <source>Avg mentions / entity</source>
        <translation>Media de menciones / entidad</translation>
    </message>
</context>
<context>
    <name>StyleLabels</name>
    <message>
        <source>Readability</source>
        <translation>Legibilidad</translation>
    </message>
    <message>
        <source>Passive</source>
        <translation>Pasiva</translation>
    </message>
    <message>
        <source>Filler</source>
        <translation>Relleno</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Repetición</translation>
    </message>
    <message>
        <source>Wordiness</source>
        <translation>Verbosidad</translation>
    </message>
    <message>
        <source>Adverb</source>
        <translation>Adverbio</translation>
    </message>
    <message>
        <source>Cliché</source>
        <translation>Cliché</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Delete “%1”</source>
        <translation>Eliminar «%1»</translation>
    </message>
    <message>
        <source>Replace with “%1”</source>
        <translation>Sustituir por «%1»</translation>
    </message>
    <message>
        <source>Apply Fix</source>
        <translation>Aplicar corrección</translation>
    </message>
</context>
<context>
    <name>TabletopModule</name>
    <message>
        <source>Random Tables</source>
        <translation>Tablas aleatorias</translation>
    </message>
    <message>
        <source>Stat Blocks</source>
        <translation>Fichas de estadísticas</translation>
    </message>
    <message>
        <source>Genre Tools</source>
        <translation>Herramientas de género</translation>
    </message>
    <message>
        <source>&amp;Tabletop</source>
        <translation>&amp;Rol de mesa</translation>
    </message>
</context>
<context>
    <name>TaskListModel</name>
    <message>
        <source>%1  (due %2)</source>
        <translation>%1  (vence el %2)</translation>
    </message>
</context>
<context>
    <name>TaskOperations</name>
    <message>
        <source>The task no longer exists.</source>
        <translation>La tarea ya no existe.</translation>
    </message>
    <message>
        <source>A task needs a title.</source>
        <translation>Una tarea necesita un título.</translation>
    </message>
    <message>
        <source>A task needs a column to stand in.</source>
        <translation>Una tarea necesita una columna en la que estar.</translation>
    </message>
    <message>
        <source>Add Task “%1”</source>
        <translation>Añadir la tarea «%1»</translation>
    </message>
    <message>
        <source>A submission needs the name of who it went to.</source>
        <translation>Un envío necesita el nombre de a quién se envió.</translation>
    </message>
    <message>
        <source>Add Submission “%1”</source>
        <translation>Añadir el envío «%1»</translation>
    </message>
    <message>
        <source>Edit Task “%1”</source>
        <translation>Editar la tarea «%1»</translation>
    </message>
    <message>
        <source>Complete Task “%1”</source>
        <translation>Completar la tarea «%1»</translation>
    </message>
    <message>
        <source>Reopen Task “%1”</source>
        <translation>Reabrir la tarea «%1»</translation>
    </message>
    <message>
        <source>Move Task “%1”</source>
        <translation>Mover la tarea «%1»</translation>
    </message>
    <message>
        <source>Delete Task “%1”</source>
        <translation>Eliminar la tarea «%1»</translation>
    </message>
</context>
<context>
    <name>Taxonomy</name>
    <message>
        <source>Cannot reparent an unknown category.</source>
        <translation>No se puede cambiar el padre de una categoría desconocida.</translation>
    </message>
    <message>
        <source>Cannot reparent under an unknown category.</source>
        <translation>No se puede colocar bajo una categoría desconocida.</translation>
    </message>
    <message>
        <source>Reparenting there would create a cycle.</source>
        <translation>Colocarla ahí crearía un ciclo.</translation>
    </message>
</context>
<context>
    <name>ThemeFile</name>
    <message>
        <source>Could not read %1.</source>
        <translation>No se ha podido leer %1.</translation>
    </message>
    <message>
        <source>%1 is not a complete theme file.</source>
        <translation>%1 no es un archivo de tema completo.</translation>
    </message>
    <message>
        <source>Could not write %1.</source>
        <translation>No se ha podido escribir %1.</translation>
    </message>
</context>
<context>
    <name>TimedSecretStore</name>
    <message>
        <source>The system&apos;s secret store did not answer within %1 s.</source>
        <translation>El almacén de secretos del sistema no ha respondido en %1 s.</translation>
    </message>
</context>
<context>
    <name>TimelineDialogCommands</name>
    <message>
        <source>New Event</source>
        <translation>Evento nuevo</translation>
    </message>
    <message>
        <source>Create a timeline first.</source>
        <translation>Crea primero una línea temporal.</translation>
    </message>
    <message>
        <source>Edit Event</source>
        <translation>Editar evento</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Marcadores</translation>
    </message>
    <message>
        <source>Timeline View</source>
        <translation>Vista de la línea temporal</translation>
    </message>
    <message>
        <source>Reckonings</source>
        <translation>Cómputos</translation>
    </message>
</context>
<context>
    <name>TimelineEdits</name>
    <message>
        <source>The event is no longer in the project.</source>
        <translation>El evento ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Move Event “%1”</source>
        <translation>Mover el evento «%1»</translation>
    </message>
    <message numerus="yes">
        <source>Move %n Events</source>
        <translation>
            <numerusform>Mover %n evento</numerusform>
            <numerusform>Mover %n eventos</numerusform>
        </translation>
    </message>
    <message>
        <source>Resize Event “%1”</source>
        <translation>Cambiar la duración del evento «%1»</translation>
    </message>
    <message>
        <source>Reorder Event “%1”</source>
        <translation>Reordenar el evento «%1»</translation>
    </message>
    <message>
        <source>Collapse Event “%1”</source>
        <translation>Contraer el evento «%1»</translation>
    </message>
    <message>
        <source>Expand Event “%1”</source>
        <translation>Expandir el evento «%1»</translation>
    </message>
    <message>
        <source>The project has no timeline to add the event to.</source>
        <translation>El proyecto no tiene ninguna línea temporal a la que añadir el evento.</translation>
    </message>
    <message>
        <source>Add Event “%1”</source>
        <translation>Añadir el evento «%1»</translation>
    </message>
</context>
<context>
    <name>TimelineEventTools</name>
    <message>
        <source>&quot;participants&quot; must be an array of entity names.</source>
        <translation>&quot;participants&quot; debe ser una matriz de nombres de entidades.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a text.</source>
        <translation>&quot;%1&quot; debe ser un texto.</translation>
    </message>
    <message>
        <source>%1 different timelines are named &apos;%2&apos;; rename one in Inkwarden and retry.</source>
        <translation>Hay %1 líneas temporales distintas llamadas «%2»; cambia el nombre de una en Inkwarden y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>No timeline event titled &apos;%1&apos; exists.</source>
        <translation>No existe ningún evento de línea temporal titulado «%1».</translation>
    </message>
    <message>
        <source>%1 events are titled &apos;%2&apos; (at %3); retitle one so the title is unique, then retry.</source>
        <translation>Hay %1 eventos titulados «%2» (en %3); cambia el título de uno para que sea único y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>The end date &apos;%1&apos; is before the event&apos;s start.</source>
        <translation>La fecha final «%1» es anterior al inicio del evento.</translation>
    </message>
    <message>
        <source>&quot;new_title&quot; must not be empty.</source>
        <translation>&quot;new_title&quot; no puede estar vacío.</translation>
    </message>
</context>
<context>
    <name>TimelineModule</name>
    <message>
        <source>W&amp;orld</source>
        <translation>&amp;Mundo</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Línea temporal</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>Conflictos</translation>
    </message>
    <message>
        <source>New Event…</source>
        <translation>Evento nuevo…</translation>
    </message>
    <message>
        <source>Edit Event…</source>
        <translation>Editar evento…</translation>
    </message>
    <message>
        <source>Open Scene</source>
        <translation>Abrir escena</translation>
    </message>
    <message>
        <source>(missing scene)</source>
        <translation>(escena no encontrada)</translation>
    </message>
    <message>
        <source>Duplicate Event</source>
        <translation>Duplicar evento</translation>
    </message>
    <message>
        <source>Set Colour…</source>
        <translation>Asignar color…</translation>
    </message>
    <message>
        <source>Clear Colour</source>
        <translation>Quitar color</translation>
    </message>
    <message>
        <source>Delete Event</source>
        <translation>Eliminar evento</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>Desplegar</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Plegar</translation>
    </message>
    <message>
        <source>this event</source>
        <translation>este evento</translation>
    </message>
    <message>
        <source>Delete “%1”? Edit › Undo will restore it.</source>
        <translation>¿Eliminar «%1»? Edición › Deshacer lo restaurará.</translation>
    </message>
    <message>
        <source>Event Colour</source>
        <translation>Color del evento</translation>
    </message>
    <message>
        <source>What does this colour mean? (optional)</source>
        <translation>¿Qué significa este color? (opcional)</translation>
    </message>
    <message>
        <source>Record Value</source>
        <translation>Registrar valor</translation>
    </message>
    <message>
        <source>Value for &quot;%1&quot; at %2:</source>
        <translation>Valor de «%1» en %2:</translation>
    </message>
    <message>
        <source>New Timeline</source>
        <translation>Línea temporal nueva</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Generate Timeline</source>
        <translation>Generar línea temporal</translation>
    </message>
    <message>
        <source>Export Timeline</source>
        <translation>Exportar línea temporal</translation>
    </message>
    <message>
        <source>Screen (1x)</source>
        <translation>Pantalla (1x)</translation>
    </message>
    <message>
        <source>Large (2x)</source>
        <translation>Grande (2x)</translation>
    </message>
    <message>
        <source>Wall (4x)</source>
        <translation>Pared (4x)</translation>
    </message>
    <message>
        <source>Poster (8x)</source>
        <translation>Póster (8x)</translation>
    </message>
    <message>
        <source>From year</source>
        <translation>Desde el año</translation>
    </message>
    <message>
        <source>To year</source>
        <translation>Hasta el año</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detalle</translation>
    </message>
    <message>
        <source>Choose a span of at least one year.</source>
        <translation>Elige un intervalo de al menos un año.</translation>
    </message>
    <message>
        <source>PNG Image (*.png);;PDF Document (*.pdf)</source>
        <translation>Imagen PNG (*.png);;Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Could not write the timeline export to %1.</source>
        <translation>No se ha podido escribir la exportación de la línea temporal en %1.</translation>
    </message>
    <message>
        <source>+ Timeline</source>
        <translation>+ Línea temporal</translation>
    </message>
    <message>
        <source>Add a new timeline</source>
        <translation>Añadir una línea temporal nueva</translation>
    </message>
    <message>
        <source>+ Event</source>
        <translation>+ Evento</translation>
    </message>
    <message>
        <source>Add an event to a timeline</source>
        <translation>Añadir un evento a una línea temporal</translation>
    </message>
    <message>
        <source>Generate from Scenes</source>
        <translation>Generar a partir de escenas</translation>
    </message>
    <message>
        <source>Make a timeline of the scenes that have a date</source>
        <translation>Crear una línea temporal con las escenas que tienen fecha</translation>
    </message>
    <message>
        <source>−</source>
        <translation>−</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Go to Date…</source>
        <translation>Ir a la fecha…</translation>
    </message>
    <message>
        <source>Centre the timeline on a date</source>
        <translation>Centrar la línea temporal en una fecha</translation>
    </message>
    <message>
        <source>Bookmarks ▾</source>
        <translation>Marcadores ▾</translation>
    </message>
    <message>
        <source>Save the span you are looking at, or jump to a saved one</source>
        <translation>Guardar el intervalo que estás viendo o saltar a uno guardado</translation>
    </message>
    <message>
        <source>Save current span…</source>
        <translation>Guardar el intervalo actual…</translation>
    </message>
    <message>
        <source>(no bookmarks yet)</source>
        <translation>(todavía no hay marcadores)</translation>
    </message>
    <message>
        <source>(unnamed bookmark)</source>
        <translation>(marcador sin nombre)</translation>
    </message>
    <message>
        <source>Manage Bookmarks…</source>
        <translation>Gestionar marcadores…</translation>
    </message>
    <message>
        <source>Save Bookmark</source>
        <translation>Guardar marcador</translation>
    </message>
    <message>
        <source>Name this span (for example, Act Two, or the war)</source>
        <translation>Pon nombre a este intervalo (por ejemplo, Segundo acto, o la guerra)</translation>
    </message>
    <message>
        <source>Lanes ▾</source>
        <translation>Carriles ▾</translation>
    </message>
    <message>
        <source>Order, collapse or hide the lanes</source>
        <translation>Ordenar, plegar u ocultar los carriles</translation>
    </message>
    <message>
        <source>Lanes (%1) ▾</source>
        <translation>Carriles (%1) ▾</translation>
    </message>
    <message>
        <source>Lifespans</source>
        <translation>Vidas</translation>
    </message>
    <message>
        <source>Show entity lifespans (born–died) as bars on their own lanes</source>
        <translation>Mostrar la vida de las entidades (nacimiento–muerte) como barras en carriles propios</translation>
    </message>
    <message>
        <source>View…</source>
        <translation>Vista…</translation>
    </message>
    <message>
        <source>Presets ▾</source>
        <translation>Ajustes predefinidos ▾</translation>
    </message>
    <message>
        <source>Saved ways of looking at the timeline</source>
        <translation>Formas guardadas de ver la línea temporal</translation>
    </message>
    <message>
        <source>Save Current View as Preset…</source>
        <translation>Guardar la vista actual como ajuste predefinido…</translation>
    </message>
    <message>
        <source>Manage Presets…</source>
        <translation>Gestionar ajustes predefinidos…</translation>
    </message>
    <message>
        <source>Manage ▾</source>
        <translation>Gestionar ▾</translation>
    </message>
    <message>
        <source>Timelines, calendar, eras, markers and continuity rules</source>
        <translation>Líneas temporales, calendario, eras, hitos y reglas de continuidad</translation>
    </message>
    <message>
        <source>Manage Timelines…</source>
        <translation>Gestionar líneas temporales…</translation>
    </message>
    <message>
        <source>Compare…</source>
        <translation>Comparar…</translation>
    </message>
    <message>
        <source>Edit Calendar…</source>
        <translation>Editar calendario…</translation>
    </message>
    <message>
        <source>Manage Eras…</source>
        <translation>Gestionar eras…</translation>
    </message>
    <message>
        <source>Manage Markers…</source>
        <translation>Gestionar hitos…</translation>
    </message>
    <message>
        <source>Continuity Rules…</source>
        <translation>Reglas de continuidad…</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Export the timeline to an image or PDF at a chosen span, for print or a wall</source>
        <translation>Exportar la línea temporal a una imagen o un PDF con el intervalo elegido, para imprimir o colgar en la pared</translation>
    </message>
    <message>
        <source>Save Timeline Preset</source>
        <translation>Guardar ajuste predefinido de la línea temporal</translation>
    </message>
    <message>
        <source>Preset name:</source>
        <translation>Nombre del ajuste predefinido:</translation>
    </message>
    <message>
        <source>Reset lane arrangement</source>
        <translation>Restablecer la disposición de los carriles</translation>
    </message>
    <message>
        <source>No lanes to arrange</source>
        <translation>No hay carriles que ordenar</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Reset series arrangement</source>
        <translation>Restablecer la disposición de las series</translation>
    </message>
    <message>
        <source>(unnamed lane)</source>
        <translation>(carril sin nombre)</translation>
    </message>
    <message>
        <source>(unnamed series)</source>
        <translation>(serie sin nombre)</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Hide lane</source>
        <translation>Ocultar carril</translation>
    </message>
    <message>
        <source>Hide series</source>
        <translation>Ocultar serie</translation>
    </message>
    <message>
        <source>Reckoning</source>
        <translation>Cómputo</translation>
    </message>
    <message>
        <source>Show timeline dates in a chosen reckoning</source>
        <translation>Mostrar las fechas de la línea temporal en el cómputo elegido</translation>
    </message>
    <message>
        <source>Manage Reckonings…</source>
        <translation>Gestionar cómputos…</translation>
    </message>
    <message>
        <source>Colour ▾</source>
        <translation>Color ▾</translation>
    </message>
    <message>
        <source>What the colours of the events show</source>
        <translation>Qué indican los colores de los eventos</translation>
    </message>
    <message>
        <source>No colour coding</source>
        <translation>Sin código de colores</translation>
    </message>
    <message>
        <source>Colour by character</source>
        <translation>Color por personaje</translation>
    </message>
    <message>
        <source>Colour by location</source>
        <translation>Color por lugar</translation>
    </message>
    <message>
        <source>Colour by tag</source>
        <translation>Color por etiqueta</translation>
    </message>
    <message>
        <source>Colour by status</source>
        <translation>Color por estado</translation>
    </message>
    <message>
        <source>Group ▾</source>
        <translation>Agrupar ▾</translation>
    </message>
    <message>
        <source>How events are grouped into lanes</source>
        <translation>Cómo se agrupan los eventos en carriles</translation>
    </message>
    <message>
        <source>By timeline</source>
        <translation>Por línea temporal</translation>
    </message>
    <message>
        <source>By character</source>
        <translation>Por personaje</translation>
    </message>
    <message>
        <source>By location</source>
        <translation>Por lugar</translation>
    </message>
    <message>
        <source>By tag</source>
        <translation>Por etiqueta</translation>
    </message>
    <message>
        <source>Single lane</source>
        <translation>Un solo carril</translation>
    </message>
    <message>
        <source>Filter ▾</source>
        <translation>Filtro ▾</translation>
    </message>
    <message>
        <source>Show or hide lanes</source>
        <translation>Mostrar u ocultar carriles</translation>
    </message>
    <message>
        <source>No lanes to filter</source>
        <translation>No hay carriles que filtrar</translation>
    </message>
    <message>
        <source>Show all lanes</source>
        <translation>Mostrar todos los carriles</translation>
    </message>
    <message>
        <source>Filter (%1) ▾</source>
        <translation>Filtro (%1) ▾</translation>
    </message>
    <message>
        <source>Layers ▾</source>
        <translation>Capas ▾</translation>
    </message>
    <message>
        <source>Show or hide layers of events</source>
        <translation>Mostrar u ocultar capas de eventos</translation>
    </message>
    <message>
        <source>No layers yet</source>
        <translation>Todavía no hay capas</translation>
    </message>
    <message>
        <source>Show all layers</source>
        <translation>Mostrar todas las capas</translation>
    </message>
    <message>
        <source>(No layer)</source>
        <translation>(Sin capa)</translation>
    </message>
    <message>
        <source>Layers (%1) ▾</source>
        <translation>Capas (%1) ▾</translation>
    </message>
    <message>
        <source>&amp;Timeline</source>
        <translation>&amp;Línea temporal</translation>
    </message>
</context>
<context>
    <name>TimelineOperations</name>
    <message>
        <source>The timeline is no longer in the project.</source>
        <translation>La línea temporal ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>A timeline needs a title.</source>
        <translation>Una línea temporal necesita un título.</translation>
    </message>
    <message>
        <source>Add Timeline “%1”</source>
        <translation>Añadir la línea temporal «%1»</translation>
    </message>
    <message>
        <source>Rename Timeline “%1”</source>
        <translation>Cambiar el nombre de la línea temporal «%1»</translation>
    </message>
    <message>
        <source>Delete Timeline “%1”</source>
        <translation>Eliminar la línea temporal «%1»</translation>
    </message>
    <message>
        <source>No scenes have a date yet. Set a scene date in Document Info.</source>
        <translation>Aún no hay escenas con fecha. Define la fecha de una escena en Información del documento.</translation>
    </message>
    <message>
        <source>Generate Timeline from Scenes</source>
        <translation>Generar una línea temporal a partir de las escenas</translation>
    </message>
</context>
<context>
    <name>TimelinePanel</name>
    <message>
        <source>New event</source>
        <translation>Evento nuevo</translation>
    </message>
    <message>
        <source>Timeline position</source>
        <translation>Posición en la línea temporal</translation>
    </message>
    <message>
        <source>Fit in View</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>Primary</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>Primary (%1)</source>
        <translation>Principal (%1)</translation>
    </message>
    <message numerus="yes">
        <source>No events in this range. %n event(s) lie outside it.</source>
        <translation>
            <numerusform>No hay eventos en este intervalo. %n evento queda fuera.</numerusform>
            <numerusform>No hay eventos en este intervalo. %n eventos quedan fuera.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TimelineRecordOperations</name>
    <message>
        <source>The era is no longer in the project.</source>
        <translation>La era ya no está en el proyecto.</translation>
    </message>
    <message>
        <source>Every era needs a name.</source>
        <translation>Cada era necesita un nombre.</translation>
    </message>
    <message>
        <source>Two eras are named “%1”; give each era a name of its own.</source>
        <translation>Hay dos eras llamadas «%1»; da a cada era un nombre propio.</translation>
    </message>
    <message>
        <source>The era “%1” ends before it begins.</source>
        <translation>La era «%1» termina antes de empezar.</translation>
    </message>
    <message>
        <source>Edit Eras</source>
        <translation>Editar eras</translation>
    </message>
    <message>
        <source>An era named “%1” already exists.</source>
        <translation>Ya existe una era llamada «%1».</translation>
    </message>
    <message>
        <source>Add Era “%1”</source>
        <translation>Añadir la era «%1»</translation>
    </message>
    <message>
        <source>Remove Era “%1”</source>
        <translation>Quitar la era «%1»</translation>
    </message>
    <message>
        <source>Rename Era “%1”</source>
        <translation>Cambiar el nombre de la era «%1»</translation>
    </message>
    <message>
        <source>Every marker needs a name.</source>
        <translation>Cada hito necesita un nombre.</translation>
    </message>
    <message>
        <source>Edit Markers</source>
        <translation>Editar hitos</translation>
    </message>
</context>
<context>
    <name>TimelineTools</name>
    <message>
        <source>The date &apos;%1&apos; was not understood; use the project calendar (e.g. &quot;25 Harvestmoon 1250&quot; or &quot;1250&quot;).</source>
        <translation>No se ha entendido la fecha «%1»; usa el calendario del proyecto (p. ej. &quot;25 Harvestmoon 1250&quot; o &quot;1250&quot;).</translation>
    </message>
    <message>
        <source>MCP: rename timeline</source>
        <translation>MCP: cambiar el nombre de una línea temporal</translation>
    </message>
    <message>
        <source>MCP: create timeline event</source>
        <translation>MCP: crear un evento de línea temporal</translation>
    </message>
    <message>
        <source>MCP: update timeline event</source>
        <translation>MCP: actualizar un evento de línea temporal</translation>
    </message>
    <message>
        <source>MCP: manage eras</source>
        <translation>MCP: gestionar eras</translation>
    </message>
    <message>
        <source>MCP: create continuity rule</source>
        <translation>MCP: crear una regla de continuidad</translation>
    </message>
    <message>
        <source>MCP: delete continuity rule</source>
        <translation>MCP: eliminar una regla de continuidad</translation>
    </message>
</context>
<context>
    <name>TimelineViewOperations</name>
    <message>
        <source>A timeline preset needs a name.</source>
        <translation>Un ajuste predefinido de la línea temporal necesita un nombre.</translation>
    </message>
    <message>
        <source>Change Timeline View</source>
        <translation>Cambiar la vista de la línea temporal</translation>
    </message>
    <message>
        <source>No timeline preset is named “%1”.</source>
        <translation>No hay ningún ajuste predefinido de la línea temporal llamado «%1».</translation>
    </message>
    <message>
        <source>Apply Timeline Preset “%1”</source>
        <translation>Aplicar el ajuste predefinido de la línea temporal «%1»</translation>
    </message>
    <message>
        <source>Save Timeline Preset “%1”</source>
        <translation>Guardar el ajuste predefinido de la línea temporal «%1»</translation>
    </message>
    <message>
        <source>Edit Timeline Presets</source>
        <translation>Editar los ajustes predefinidos de la línea temporal</translation>
    </message>
    <message>
        <source>A bookmark needs a name.</source>
        <translation>Un marcador necesita un nombre.</translation>
    </message>
    <message>
        <source>A bookmark&apos;s span cannot end before it begins.</source>
        <translation>El intervalo de un marcador no puede terminar antes de empezar.</translation>
    </message>
    <message>
        <source>Add Bookmark “%1”</source>
        <translation>Añadir el marcador «%1»</translation>
    </message>
    <message>
        <source>Edit Bookmarks</source>
        <translation>Editar marcadores</translation>
    </message>
</context>
<context>
    <name>ToolPaths</name>
    <message>
        <source>none allowed yet</source>
        <translation>aún no se permite ninguna</translation>
    </message>
    <message>
        <source>%1 exports</source>
        <extracomment>The folder beside a project that receives its exports; %1 is the project&apos;s name.</extracomment>
        <translation>exportaciones de %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is outside the folders a tool may read from: the project folder (%2) and the folders allowed for tools in Inkwarden&apos;s settings (%3). Copy the file into the project folder, or add its folder to the allowed folders.</source>
        <translation>«%1» está fuera de las carpetas de las que puede leer una herramienta: la carpeta del proyecto (%2) y las carpetas permitidas para herramientas en la configuración de Inkwarden (%3). Copia el archivo en la carpeta del proyecto o añade su carpeta a las carpetas permitidas.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; would write over the project&apos;s own files, which tools never do. Write into the exports folder (%2) instead.</source>
        <translation>«%1» sobrescribiría los archivos propios del proyecto, cosa que las herramientas nunca hacen. Escribe en la carpeta de exportaciones (%2).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is outside the folders a tool may write to: the exports folder (%2) and the folders allowed for tools in Inkwarden&apos;s settings (%3). Use a path inside one of them; a relative path lands in the exports folder.</source>
        <translation>«%1» está fuera de las carpetas en las que puede escribir una herramienta: la carpeta de exportaciones (%2) y las carpetas permitidas para herramientas en la configuración de Inkwarden (%3). Usa una ruta dentro de una de ellas; una ruta relativa va a la carpeta de exportaciones.</translation>
    </message>
</context>
<context>
    <name>TtrpgTools</name>
    <message>
        <source>Every entry in &quot;stats&quot; needs a non-empty &quot;label&quot;.</source>
        <translation>Cada entrada de &quot;stats&quot; necesita un &quot;label&quot; no vacío.</translation>
    </message>
    <message>
        <source>Every entry in &quot;actions&quot; needs a non-empty &quot;name&quot;.</source>
        <translation>Cada entrada de &quot;actions&quot; necesita un &quot;name&quot; no vacío.</translation>
    </message>
    <message>
        <source>MCP: create stat block</source>
        <translation>MCP: crear un ficha de estadísticas</translation>
    </message>
    <message>
        <source>MCP: update stat block</source>
        <translation>MCP: actualizar un ficha de estadísticas</translation>
    </message>
    <message>
        <source>MCP: create random table</source>
        <translation>MCP: crear una tabla aleatoria</translation>
    </message>
    <message>
        <source>MCP: update random table</source>
        <translation>MCP: actualizar una tabla aleatoria</translation>
    </message>
</context>
<context>
    <name>UndoRouting</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>&amp;Undo Typing</source>
        <translation>&amp;Deshacer escritura</translation>
    </message>
    <message>
        <source>&amp;Undo Typing in “%1”</source>
        <translation>&amp;Deshacer escritura en «%1»</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Deshacer %1</translation>
    </message>
    <message>
        <source>&amp;Redo Typing</source>
        <translation>&amp;Rehacer escritura</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Rehacer %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
</context>
<context>
    <name>UpdateFeedCheck</name>
    <message>
        <source>the server did not answer in time</source>
        <translation>el servidor no ha respondido a tiempo</translation>
    </message>
    <message>
        <source>Could not reach the update service: %1</source>
        <translation>No se ha podido contactar con el servicio de actualizaciones: %1</translation>
    </message>
    <message>
        <source>The update information could not be read.</source>
        <translation>No se ha podido leer la información de actualización.</translation>
    </message>
</context>
<context>
    <name>UserDictionary</name>
    <message>
        <source>“%1” cannot be added to the dictionary.</source>
        <translation>No se puede añadir «%1» al diccionario.</translation>
    </message>
    <message>
        <source>Could not create the folder &apos;%1&apos;.</source>
        <translation>No se ha podido crear la carpeta «%1».</translation>
    </message>
</context>
<context>
    <name>VersionOperations</name>
    <message>
        <source>That version of the document no longer exists.</source>
        <translation>Esa versión del documento ya no existe.</translation>
    </message>
    <message>
        <source>That draft of the document no longer exists.</source>
        <translation>Ese borrador del documento ya no existe.</translation>
    </message>
    <message>
        <source>A draft named &apos;%1&apos; already exists on &apos;%2&apos;.</source>
        <translation>Ya existe un borrador llamado «%1» en «%2».</translation>
    </message>
    <message>
        <source>Snapshot Document “%1”</source>
        <translation>Tomar una instantánea del documento «%1»</translation>
    </message>
    <message>
        <source>Before restoring &quot;%1&quot;</source>
        <translation>Antes de restaurar &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Restore Version “%1” of Document “%2”</source>
        <translation>Restaurar la versión «%1» del documento «%2»</translation>
    </message>
    <message>
        <source>Delete Version “%1” of Document “%2”</source>
        <translation>Eliminar la versión «%1» del documento «%2»</translation>
    </message>
    <message>
        <source>More than one alternate draft is named &apos;%1&apos;.</source>
        <translation>Hay más de un borrador alternativo llamado «%1».</translation>
    </message>
    <message>
        <source>No alternate draft named &apos;%1&apos; on &apos;%2&apos;.</source>
        <translation>No hay ningún borrador alternativo llamado «%1» en «%2».</translation>
    </message>
    <message>
        <source>A draft needs a name that is not blank.</source>
        <translation>Un borrador necesita un nombre que no esté en blanco.</translation>
    </message>
    <message>
        <source>New Variant “%1” of Document “%2”</source>
        <translation>Nueva variante «%1» del documento «%2»</translation>
    </message>
    <message>
        <source>Switch Document “%1” to Variant “%2”</source>
        <translation>Cambiar el documento «%1» a la variante «%2»</translation>
    </message>
    <message>
        <source>Rename Variant of Document “%1” to “%2”</source>
        <translation>Cambiar el nombre de la variante del documento «%1» a «%2»</translation>
    </message>
    <message>
        <source>Delete Variant “%1” of Document “%2”</source>
        <translation>Eliminar la variante «%1» del documento «%2»</translation>
    </message>
</context>
<context>
    <name>WidgetImage</name>
    <message>
        <source>Save as Image</source>
        <translation>Guardar como imagen</translation>
    </message>
    <message>
        <source>Could not save the image to %1.</source>
        <translation>No se ha podido guardar la imagen en %1.</translation>
    </message>
</context>
<context>
    <name>WindowContributionRegistry</name>
    <message>
        <source>building its panel</source>
        <translation>creando su panel</translation>
    </message>
    <message>
        <source>running</source>
        <translation>en ejecución</translation>
    </message>
</context>
<context>
    <name>WorkingCopy</name>
    <message>
        <source>Too many programs have this project file open at once: %1</source>
        <translation>Demasiados programas tienen abierto este archivo de proyecto a la vez: %1</translation>
    </message>
    <message>
        <source>Could not create the folder for: %1</source>
        <translation>No se ha podido crear la carpeta para: %1</translation>
    </message>
    <message>
        <source>Could not write a project file: %1</source>
        <translation>No se ha podido escribir un archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>Could not create the folder: %1</source>
        <translation>No se ha podido crear la carpeta: %1</translation>
    </message>
    <message>
        <source>Could not refresh the project&apos;s working folder: %1</source>
        <translation>No se ha podido actualizar la carpeta de trabajo del proyecto: %1</translation>
    </message>
    <message>
        <source>Could not open the project file: %1</source>
        <translation>No se ha podido abrir el archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>Not a valid Inkwarden project file: %1</source>
        <translation>No es un archivo de proyecto de Inkwarden válido: %1</translation>
    </message>
    <message>
        <source>Could not restore unsaved changes into the project file: %1 (%2)</source>
        <translation>No se han podido restaurar los cambios sin guardar en el archivo del proyecto: %1 (%2)</translation>
    </message>
    <message>
        <source>Could not back up the stale working copy, so it was kept and the project was not opened: %1 (%2)</source>
        <translation>No se ha podido hacer una copia de seguridad de la copia de trabajo obsoleta, así que se ha conservado y no se ha abierto el proyecto: %1 (%2)</translation>
    </message>
    <message>
        <source>Could not clear the stale working copy: %1</source>
        <translation>No se ha podido borrar la copia de trabajo obsoleta: %1</translation>
    </message>
    <message>
        <source>Could not remove the working copy&apos;s marker: %1</source>
        <translation>No se ha podido quitar la marca de la copia de trabajo: %1</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>The project changed on disk since it was opened, so saving now would overwrite those changes. Review them first.</source>
        <translation>El proyecto ha cambiado en el disco desde que se abrió, así que guardar ahora sobrescribiría esos cambios. Revísalos primero.</translation>
    </message>
    <message>
        <source>The project file is not readable right now; try again.</source>
        <translation>Ahora mismo no se puede leer el archivo del proyecto; vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Could not create the folder for: %1</source>
        <translation>No se ha podido crear la carpeta para: %1</translation>
    </message>
    <message>
        <source>Could not copy a media file to the new location: %1</source>
        <translation>No se ha podido copiar un archivo multimedia a la nueva ubicación: %1</translation>
    </message>
    <message>
        <source>Could not read a project file: %1</source>
        <translation>No se ha podido leer un archivo del proyecto: %1</translation>
    </message>
    <message>
        <source>This project has no save location yet. Choose Save As to pick where to keep it.</source>
        <translation>Este proyecto aún no tiene ubicación de guardado. Elige Guardar como para indicar dónde guardarlo.</translation>
    </message>
    <message>
        <source>Could not prepare the project&apos;s working folder: %1</source>
        <translation>No se ha podido preparar la carpeta de trabajo del proyecto: %1</translation>
    </message>
    <message>
        <source>This project has no save location to reload from.</source>
        <translation>Este proyecto no tiene ninguna ubicación de guardado desde la que recargar.</translation>
    </message>
</context>
<context>
    <name>WorldCategories</name>
    <message>
        <source>The name &apos;%1&apos; matches %2 categories (ids: %3). Pass the id of the one you mean instead.</source>
        <translation>El nombre «%1» coincide con %2 categorías (ids: %3). Pasa el id de la que quieres.</translation>
    </message>
</context>
<context>
    <name>WorldCategoryTools</name>
    <message>
        <source>&apos;%1&apos; does not hang from an entity, so it has no opt-in list: under a parent CATEGORY everything is inherited already, and what it should NOT take is named in &quot;excluded&quot;.</source>
        <translation>«%1» no cuelga de una entidad, así que no tiene lista de inclusión: bajo una CATEGORÍA padre todo se hereda ya, y lo que NO debe tomar se indica en &quot;excluded&quot;.</translation>
    </message>
    <message>
        <source>The entity &apos;%1&apos; hangs from no longer exists.</source>
        <translation>La entidad de la que cuelga «%1» ya no existe.</translation>
    </message>
    <message>
        <source>The entity &apos;%1&apos; hangs from is excluded from AI and cannot be changed.</source>
        <translation>La entidad de la que cuelga «%1» está excluida de la IA y no puede cambiarse.</translation>
    </message>
    <message>
        <source>Nothing reachable through &apos;%1&apos; is called %2. Its properties are: %3.</source>
        <translation>Nada accesible a través de «%1» se llama %2. Sus propiedades son: %3.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; does not inherit anything called %2. What it inherits is: %3.</source>
        <translation>«%1» no hereda nada llamado %2. Lo que hereda es: %3.</translation>
    </message>
</context>
<context>
    <name>WorldComments</name>
    <message>
        <source>&apos;%1&apos; is not a valid comment id.</source>
        <translation>«%1» no es un id de comentario válido.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a %2 in this project, not a comment.</source>
        <translation>«%1» es un %2 en este proyecto, no un comentario.</translation>
    </message>
    <message>
        <source>Comment &apos;%1&apos; lives in a mounted library; this server edits only the open project.</source>
        <translation>El comentario «%1» está en una biblioteca montada; este servidor solo edita el proyecto abierto.</translation>
    </message>
    <message>
        <source>No comment with id &apos;%1&apos; exists in this project.</source>
        <translation>No existe ningún comentario con el id «%1» en este proyecto.</translation>
    </message>
    <message>
        <source>Comment &apos;%1&apos; is excluded from AI and cannot be changed.</source>
        <translation>El comentario «%1» está excluido de la IA y no puede cambiarse.</translation>
    </message>
</context>
<context>
    <name>WorldEditing</name>
    <message>
        <source>No category named &apos;%1&apos;.</source>
        <translation>No hay ninguna categoría llamada «%1».</translation>
    </message>
    <message>
        <source>&apos;%1&apos; lives in the mounted library &apos;%2&apos;; this server edits only the open project. Open the library as its own project to change it.</source>
        <translation>«%1» está en la biblioteca montada «%2»; este servidor solo edita el proyecto abierto. Abre la biblioteca como proyecto propio para cambiarla.</translation>
    </message>
</context>
<context>
    <name>WorldEntityInput</name>
    <message>
        <source>The date &apos;%1&apos; was not understood; use the project calendar (e.g. &quot;25 Harvestmoon 1250&quot; or &quot;1250&quot;).</source>
        <translation>No se ha entendido la fecha «%1»; usa el calendario del proyecto (p. ej. &quot;25 Harvestmoon 1250&quot; o &quot;1250&quot;).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be an array of strings.</source>
        <translation>&quot;%1&quot; debe ser una matriz de cadenas.</translation>
    </message>
    <message>
        <source>&quot;timed_values&quot; must be an array of {field, when, value} objects.</source>
        <translation>&quot;timed_values&quot; debe ser una matriz de objetos {field, when, value}.</translation>
    </message>
    <message>
        <source>Every timed value needs a non-empty &quot;field&quot; and &quot;when&quot;.</source>
        <translation>Cada valor temporal necesita un &quot;field&quot; y un &quot;when&quot; no vacíos.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; object needs a valid &quot;type&quot; (text, number, boolean, date, choice, url); a bare value sets a text field.</source>
        <translation>El objeto del campo «%1» necesita un &quot;type&quot; válido (text, number, boolean, date, choice, url); un valor suelto define un campo de texto.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; already exists as %2; change its type with convert_field(category, field, type) rather than &quot;fields&quot;.</source>
        <translation>El campo «%1» ya existe como %2; cambia su tipo con convert_field(category, field, type) en lugar de &quot;fields&quot;.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; is a Reference; set it with the &quot;references&quot; argument (which resolves a target entity by name), not &quot;fields&quot;.</source>
        <translation>El campo «%1» es una referencia; defínelo con el argumento &quot;references&quot; (que busca la entidad de destino por nombre), no con &quot;fields&quot;.</translation>
    </message>
    <message>
        <source>Choice field &apos;%1&apos; needs a non-empty &quot;options&quot; array (inline, or define it first with add_field).</source>
        <translation>El campo de opciones «%1» necesita una matriz &quot;options&quot; no vacía (en línea, o defínela antes con add_field).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not one of %2&apos;s options: %3.</source>
        <translation>«%1» no es una de las opciones de %2: %3.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a built-in entity property, not a custom field; set it with update_entity&apos;s own argument (e.g. &quot;new_name&quot; to rename, &quot;category&quot; to move), not inside &quot;fields&quot;.</source>
        <translation>«%1» es una propiedad integrada de la entidad, no un campo personalizado; defínela con el argumento propio de update_entity (p. ej. &quot;new_name&quot; para cambiar el nombre, &quot;category&quot; para moverla), no dentro de &quot;fields&quot;.</translation>
    </message>
    <message>
        <source>&quot;fields&quot; names &apos;%1&apos; twice with different types (%2 and %3); they are the same field, so pick one type.</source>
        <translation>&quot;fields&quot; nombra «%1» dos veces con tipos distintos (%2 y %3); son el mismo campo, así que elige un tipo.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; points at &apos;%2&apos; and anything beneath it, and &apos;%3&apos; is not in it. Pick a target there, or lift the restriction with add_field(category, label, type=reference) and no &quot;reference_category&quot;.</source>
        <translation>«%1» apunta a «%2» y a todo lo que está por debajo, y «%3» no está ahí. Elige un destino de ahí o quita la restricción con add_field(category, label, type=reference) sin &quot;reference_category&quot;.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; exists but is not a Reference field. Change its type with convert_field(category, field, type=reference) -- existing values that name an entity are resolved to it -- or set it as text via &quot;fields&quot;.</source>
        <translation>El campo «%1» existe pero no es un campo de referencia. Cambia su tipo con convert_field(category, field, type=reference) (los valores existentes que nombran una entidad se resuelven a ella) o defínelo como texto mediante &quot;fields&quot;.</translation>
    </message>
    <message>
        <source>The reference &apos;%1&apos; needs a target entity name.</source>
        <translation>La referencia «%1» necesita el nombre de una entidad de destino.</translation>
    </message>
</context>
<context>
    <name>WorldEntityTools</name>
    <message>
        <source>Unknown field type &apos;%1&apos;; use one of: text, number, boolean, date, reference, choice, url.</source>
        <translation>Tipo de campo desconocido «%1»; usa uno de: text, number, boolean, date, reference, choice, url.</translation>
    </message>
    <message>
        <source>&quot;new_name&quot; must be a non-empty name.</source>
        <translation>&quot;new_name&quot; debe ser un nombre no vacío.</translation>
    </message>
    <message>
        <source>An entity named &apos;%1&apos; already exists.</source>
        <translation>Ya existe una entidad llamada «%1».</translation>
    </message>
    <message>
        <source>&quot;category&quot; must be a non-empty category name.</source>
        <translation>&quot;category&quot; debe ser un nombre de categoría no vacío.</translation>
    </message>
    <message>
        <source>Can&apos;t move &apos;%1&apos; into &apos;%2&apos;: that category hangs beneath &apos;%1&apos; itself, so the entity would inherit from itself.</source>
        <translation>No se puede mover «%1» a «%2»: esa categoría cuelga por debajo de la propia «%1», así que la entidad heredaría de sí misma.</translation>
    </message>
    <message>
        <source>A non-empty &quot;label&quot; is required.</source>
        <translation>Se necesita un &quot;label&quot; no vacío.</translation>
    </message>
    <message>
        <source>A choice field needs a non-empty &quot;options&quot; array.</source>
        <translation>Un campo de opciones necesita una matriz &quot;options&quot; no vacía.</translation>
    </message>
    <message>
        <source>The label &apos;%1&apos; reduces to an empty key.</source>
        <translation>La etiqueta «%1» se reduce a una clave vacía.</translation>
    </message>
</context>
<context>
    <name>WorldFieldTools</name>
    <message>
        <source>&apos;%1&apos; is inherited from a parent category, not defined on &apos;%2&apos;; %3 the parent that defines it.</source>
        <translation>«%1» se hereda de una categoría padre, no está definido en «%2»; %3 el padre que lo define.</translation>
    </message>
    <message>
        <source>Category &apos;%1&apos; has no field &apos;%2&apos;.</source>
        <translation>La categoría «%1» no tiene ningún campo «%2».</translation>
    </message>
</context>
<context>
    <name>WorldIndex</name>
    <message>
        <source>Building the world index was stopped.</source>
        <translation>Se ha detenido la construcción del índice del mundo.</translation>
    </message>
    <message>
        <source>The embeddings model returned %1 vectors for %2 texts.</source>
        <translation>El modelo de incrustaciones ha devuelto %1 vectores para %2 textos.</translation>
    </message>
    <message>
        <source>Request %1 of %2 (entities %3 to %4) failed: %5</source>
        <translation>La petición %1 de %2 (entidades %3 a %4) ha fallado: %5</translation>
    </message>
</context>
<context>
    <name>WorldIndexCommands</name>
    <message>
        <source>Build World Index</source>
        <translation>Crear índice del mundo</translation>
    </message>
    <message>
        <source>There are no codex entities to index yet.</source>
        <translation>Todavía no hay entidades del códice que indexar.</translation>
    </message>
    <message numerus="yes">
        <source>The world index is up to date: %n codex entity(s) indexed.</source>
        <translation>
            <numerusform>El índice del mundo está al día: %n entidad del códice indexada.</numerusform>
            <numerusform>El índice del mundo está al día: %n entidades del códice indexadas.</numerusform>
        </translation>
    </message>
    <message>
        <source>Building world index…</source>
        <translation>Creando el índice del mundo…</translation>
    </message>
    <message>
        <source>%1 %2 of %3 codex entities embedded.</source>
        <translation>%1 %2 de %3 entidades del códice procesadas.</translation>
    </message>
    <message>
        <source>World Index</source>
        <translation>Índice del mundo</translation>
    </message>
    <message>
        <source>%1

%2 of %3 codex entities were embedded; the world index is not complete. Build it again to embed the rest.</source>
        <translation>%1

Se han procesado %2 de %3 entidades del códice; el índice del mundo no está completo. Vuelve a crearlo para procesar el resto.</translation>
    </message>
    <message numerus="yes">
        <source>Indexed %n codex entity(s) for semantic search.</source>
        <translation>
            <numerusform>Se ha indexado %n entidad del códice para la búsqueda semántica.</numerusform>
            <numerusform>Se han indexado %n entidades del códice para la búsqueda semántica.</numerusform>
        </translation>
    </message>
    <message>
        <source>Searching your world…</source>
        <translation>Buscando en tu mundo…</translation>
    </message>
    <message>
        <source>The world index is empty. Build it now (embeds your codex entities)?</source>
        <translation>El índice del mundo está vacío. ¿Crearlo ahora (procesa las entidades del códice)?</translation>
    </message>
    <message>
        <source>Ask Your World</source>
        <translation>Pregunta a tu mundo</translation>
    </message>
    <message>
        <source>Ask a question about your world:</source>
        <translation>Haz una pregunta sobre tu mundo:</translation>
    </message>
    <message>
        <source>No embedding was returned for the question.</source>
        <translation>No se ha recibido ningún embedding para la pregunta.</translation>
    </message>
    <message>
        <source>Answering</source>
        <translation>Respondiendo</translation>
    </message>
    <message>
        <source>Semantic Search</source>
        <translation>Búsqueda semántica</translation>
    </message>
    <message>
        <source>Find codex entities by meaning or mood:</source>
        <translation>Busca entidades del códice por significado o ambiente:</translation>
    </message>
    <message>
        <source>No embedding was returned for the query.</source>
        <translation>No se ha recibido ningún embedding para la consulta.</translation>
    </message>
    <message>
        <source>No entities matched “%1”.</source>
        <translation>Ninguna entidad coincide con «%1».</translation>
    </message>
    <message>
        <source>Entities matching “%1”:</source>
        <translation>Entidades que coinciden con «%1»:</translation>
    </message>
    <message>
        <source>Find Similar Entities</source>
        <translation>Buscar entidades similares</translation>
    </message>
    <message>
        <source>Select a codex entity first.</source>
        <translation>Selecciona primero una entidad del códice.</translation>
    </message>
    <message>
        <source>The world index does not yet cover this entity. Build it now (embeds your codex entities)?</source>
        <translation>El índice del mundo todavía no incluye esta entidad. ¿Crearlo ahora (procesa las entidades del códice)?</translation>
    </message>
    <message>
        <source>No semantically similar entities were found.</source>
        <translation>No se han encontrado entidades semánticamente similares.</translation>
    </message>
    <message>
        <source>Similar Entities</source>
        <translation>Entidades similares</translation>
    </message>
    <message>
        <source>Entities most similar to “%1”:</source>
        <translation>Entidades más parecidas a «%1»:</translation>
    </message>
    <message>
        <source>%1  (%2% match)</source>
        <translation>%1  (%2% de coincidencia)</translation>
    </message>
</context>
<context>
    <name>WorldNames</name>
    <message>
        <source>MCP: rename &apos;%1&apos; to &apos;%2&apos;</source>
        <translation>MCP: cambiar el nombre de «%1» a «%2»</translation>
    </message>
</context>
<context>
    <name>WorldObjectTools</name>
    <message>
        <source>&apos;%1&apos; is not a field of &apos;%2&apos;s category.</source>
        <translation>«%1» no es un campo de la categoría de «%2».</translation>
    </message>
</context>
<context>
    <name>WorldResolve</name>
    <message>
        <source>&apos;%1&apos; is not a valid id.</source>
        <translation>«%1» no es un id válido.</translation>
    </message>
    <message>
        <source>No %1 with id &apos;%2&apos; exists.</source>
        <translation>No existe ningún %1 con el id «%2».</translation>
    </message>
    <message>
        <source>The id &apos;%1&apos; is not an entity.</source>
        <translation>El id «%1» no es una entidad.</translation>
    </message>
    <message>
        <source>A non-empty name is required.</source>
        <translation>Se necesita un nombre no vacío.</translation>
    </message>
    <message>
        <source>No %1 named &apos;%2&apos; exists.</source>
        <translation>No existe ningún %1 llamado «%2».</translation>
    </message>
    <message>
        <source>This tool needs &quot;entity&quot; (its name) or &quot;id&quot;.</source>
        <translation>Esta herramienta necesita &quot;entity&quot; (su nombre) o &quot;id&quot;.</translation>
    </message>
</context>
<context>
    <name>WorldTools</name>
    <message>
        <source>MCP: create category</source>
        <translation>MCP: crear una categoría</translation>
    </message>
    <message>
        <source>MCP: update category</source>
        <translation>MCP: actualizar una categoría</translation>
    </message>
    <message>
        <source>MCP: add field</source>
        <translation>MCP: añadir un campo</translation>
    </message>
    <message>
        <source>MCP: remove field</source>
        <translation>MCP: quitar un campo</translation>
    </message>
    <message>
        <source>MCP: entity property</source>
        <translation>MCP: propiedad de entidad</translation>
    </message>
    <message>
        <source>MCP: move field</source>
        <translation>MCP: mover un campo</translation>
    </message>
    <message>
        <source>MCP: convert field</source>
        <translation>MCP: convertir un campo</translation>
    </message>
    <message>
        <source>MCP: create entity</source>
        <translation>MCP: crear una entidad</translation>
    </message>
    <message>
        <source>MCP: update entity</source>
        <translation>MCP: actualizar una entidad</translation>
    </message>
    <message>
        <source>MCP: delete object</source>
        <translation>MCP: eliminar un objeto</translation>
    </message>
    <message>
        <source>MCP: merge entities</source>
        <translation>MCP: combinar entidades</translation>
    </message>
    <message>
        <source>MCP: split entity</source>
        <translation>MCP: dividir una entidad</translation>
    </message>
    <message>
        <source>MCP: set visibility</source>
        <translation>MCP: definir la visibilidad</translation>
    </message>
    <message>
        <source>MCP: set AI exclusion</source>
        <translation>MCP: definir la exclusión de la IA</translation>
    </message>
    <message>
        <source>MCP: add comment</source>
        <translation>MCP: añadir un comentario</translation>
    </message>
    <message>
        <source>MCP: reply to comment</source>
        <translation>MCP: responder a un comentario</translation>
    </message>
    <message>
        <source>MCP: resolve comment</source>
        <translation>MCP: resolver un comentario</translation>
    </message>
</context>
<context>
    <name>WritingSystemDocument</name>
    <message>
        <source>The file is not a script document.</source>
        <translation>El archivo no es un documento de escritura.</translation>
    </message>
    <message>
        <source>The file has no &quot;writingSystem&quot;.</source>
        <translation>El archivo no tiene &quot;writingSystem&quot;.</translation>
    </message>
    <message>
        <source>The file&apos;s &quot;writingSystem&quot; is not a script.</source>
        <translation>El &quot;writingSystem&quot; del archivo no es una escritura.</translation>
    </message>
</context>
<context>
    <name>WritingSystemModule</name>
    <message>
        <source>Script</source>
        <translation>Escritura</translation>
    </message>
</context>
<context>
    <name>YWriterImport</name>
    <message>
        <source>Untitled scene</source>
        <translation>Escena sin título</translation>
    </message>
    <message>
        <source>Imported Project</source>
        <translation>Proyecto importado</translation>
    </message>
    <message>
        <source>Chapter %1</source>
        <translation>Capítulo %1</translation>
    </message>
</context>
<context>
    <name>ZipReader</name>
    <message>
        <source>The entry &apos;%1&apos; of the archive is damaged.</source>
        <translation>La entrada «%1» del archivo comprimido está dañada.</translation>
    </message>
    <message>
        <source>The archive has no entry named &apos;%1&apos;.</source>
        <translation>El archivo comprimido no tiene ninguna entrada llamada «%1».</translation>
    </message>
    <message>
        <source>The entry &apos;%1&apos; of the archive is larger than 64 MiB and cannot be read.</source>
        <translation>La entrada «%1» del archivo comprimido supera 64 MiB y no se puede leer.</translation>
    </message>
    <message>
        <source>The entry &apos;%1&apos; of the archive uses an unsupported compression method (%2).</source>
        <translation>La entrada «%1» del archivo comprimido usa un método de compresión no admitido (%2).</translation>
    </message>
</context>
<context>
    <name>iw::app::document::DocumentTreeModel</name>
    <message>
        <source>Locked. It can be read and moved, but not changed or deleted, until you unlock it.</source>
        <translation>Bloqueado. Puede leerse y moverse, pero no cambiarse ni eliminarse, hasta que lo desbloquees.</translation>
    </message>
    <message>
        <source>%1  [locked]</source>
        <translation>%1  [bloqueado]</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Palabras</translation>
    </message>
    <message>
        <source>Synopsis</source>
        <translation>Sinopsis</translation>
    </message>
</context>
<context>
    <name>iw::app::scripting::ScriptLimits</name>
    <message>
        <source>The script was stopped after its time limit of %1 s.</source>
        <translation>El script se ha detenido tras su límite de tiempo de %1 s.</translation>
    </message>
    <message>
        <source>The script was stopped: it needed more memory than its limit of %1 MB.</source>
        <translation>El script se ha detenido: necesitaba más memoria que su límite de %1 MB.</translation>
    </message>
</context>
<context>
    <name>iw::app::workspace::RecoveryState</name>
    <message>
        <source>Could not create the folder for the recovery state: %1</source>
        <translation>No se ha podido crear la carpeta del estado de recuperación: %1</translation>
    </message>
    <message>
        <source>Could not lock the recovery state: %1</source>
        <translation>No se ha podido bloquear el estado de recuperación: %1</translation>
    </message>
    <message>
        <source>Could not write the recovery state %1: %2</source>
        <translation>No se ha podido escribir el estado de recuperación %1: %2</translation>
    </message>
    <message>
        <source>Unsaved changes from a session that ended unexpectedly could not be read; they are kept in %1.</source>
        <translation>No se han podido leer los cambios sin guardar de una sesión que terminó inesperadamente; se conservan en %1.</translation>
    </message>
    <message>
        <source>Unsaved changes from a session that ended unexpectedly were not restored: the project changed on disk after they were made. They are kept in %1.</source>
        <translation>No se han restaurado los cambios sin guardar de una sesión que terminó inesperadamente: el proyecto cambió en el disco después de hacerlos. Se conservan en %1.</translation>
    </message>
    <message>
        <source>Restored unsaved changes from a session that ended unexpectedly.</source>
        <translation>Se han restaurado los cambios sin guardar de una sesión que terminó inesperadamente.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::AiChatPanel</name>
    <message>
        <source>Conversation</source>
        <translation>Conversación</translation>
    </message>
    <message>
        <source>Ask the AI…</source>
        <translation>Pregunta a la IA…</translation>
    </message>
    <message>
        <source>Type a message and press Enter to chat with your AI provider</source>
        <translation>Escribe un mensaje y pulsa Intro para conversar con tu proveedor de IA</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Start a new conversation</source>
        <translation>Empezar una conversación nueva</translation>
    </message>
    <message>
        <source>The AI persona (voice/role) for this conversation</source>
        <translation>La personalidad de la IA (voz/papel) para esta conversación</translation>
    </message>
    <message>
        <source>Persona</source>
        <translation>Personalidad</translation>
    </message>
    <message>
        <source>Allow the assistant to make changes</source>
        <translation>Permitir que el asistente haga cambios</translation>
    </message>
    <message>
        <source>When on, the assistant can create and edit entities, documents, timeline events, and spreadsheets in this project. Every request applies as one undoable step.</source>
        <translation>Si está activado, el asistente puede crear y editar entidades, documentos, eventos de la línea temporal y hojas de cálculo de este proyecto. Cada petición se aplica como un único paso que se puede deshacer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop the running request</source>
        <translation>Detener la petición en curso</translation>
    </message>
    <message>
        <source>Persona:</source>
        <translation>Personalidad:</translation>
    </message>
    <message>
        <source>AI Not Configured</source>
        <translation>IA sin configurar</translation>
    </message>
    <message>
        <source>Configure an AI provider in AI ▸ AI Settings first.</source>
        <translation>Configura primero un proveedor de IA en IA ▸ Preferencias de IA.</translation>
    </message>
    <message>
        <source>Working on your project…</source>
        <translation>Trabajando en tu proyecto…</translation>
    </message>
    <message>
        <source>Thinking…</source>
        <translation>Pensando…</translation>
    </message>
    <message>
        <source>AI Error</source>
        <translation>Error de IA</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>IA</translation>
    </message>
    <message>
        <source>The model sent an empty reply. Try rephrasing, or check the model name in AI Settings.</source>
        <translation>El modelo ha enviado una respuesta vacía. Prueba a reformular o revisa el nombre del modelo en Preferencias de IA.</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>cambiado</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Tú</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::AiSettingsDialog</name>
    <message>
        <source>AI Settings</source>
        <translation>Preferencias de IA</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::AiSettingsWidget</name>
    <message>
        <source>Endpoint URL</source>
        <translation>URL del servicio</translation>
    </message>
    <message>
        <source>The OpenAI-compatible chat-completions URL of your provider (a hosted API or a local server such as Ollama or llama.cpp).</source>
        <translation>La URL de chat completions compatible con OpenAI de tu proveedor (una API alojada o un servidor local como Ollama o llama.cpp).</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>Clave de API</translation>
    </message>
    <message>
        <source>Your provider API key, sent as a Bearer token. Stored on this computer only, never in the project. Leave empty for a local server needing none.</source>
        <translation>La clave de API de tu proveedor, enviada como token Bearer. Se guarda solo en este ordenador, nunca en el proyecto. Déjala vacía para un servidor local que no la necesite.</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>The model name to request, e.g. gpt-4o-mini or a local model id.</source>
        <translation>El nombre del modelo que se solicita, p. ej. gpt-4o-mini o el id de un modelo local.</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Default sampling temperature: 0 is focused and deterministic, higher is more varied.</source>
        <translation>Temperatura de muestreo predeterminada: 0 es centrada y determinista; cuanto más alta, más variada.</translation>
    </message>
    <message>
        <source>Redact codex names before sending to a cloud endpoint</source>
        <translation>Ocultar los nombres del códice antes de enviar a un servicio en la nube</translation>
    </message>
    <message>
        <source>When on, entity names from your Codex are replaced with placeholders before a request to a cloud (non-local) endpoint, and restored in the reply, so they are not sent off-device. This reduces the model&apos;s context.</source>
        <translation>Si está activado, los nombres de entidades de tu códice se sustituyen por marcadores antes de una petición a un servicio en la nube (no local) y se restauran en la respuesta, de modo que no salen del dispositivo. Esto reduce el contexto del modelo.</translation>
    </message>
    <message>
        <source>Embeddings URL</source>
        <translation>URL de embeddings</translation>
    </message>
    <message>
        <source>Optional: an OpenAI-compatible embeddings URL. Set it (and a model) to enable semantic codex retrieval; the API key above is reused. Leave empty to keep embeddings features off.</source>
        <translation>Opcional: una URL de embeddings compatible con OpenAI. Indícala (junto con un modelo) para activar la búsqueda semántica en el códice; se reutiliza la clave de API de arriba. Déjala vacía para mantener desactivadas las funciones de embeddings.</translation>
    </message>
    <message>
        <source>Embeddings model</source>
        <translation>Modelo de embeddings</translation>
    </message>
    <message>
        <source>The embeddings model to request, e.g. text-embedding-3-small.</source>
        <translation>El modelo de embeddings que se solicita, p. ej. text-embedding-3-small.</translation>
    </message>
    <message>
        <source>Image URL</source>
        <translation>URL de imágenes</translation>
    </message>
    <message>
        <source>Optional: an OpenAI-compatible image-generation URL. Set it (and a model) to enable image generation; the API key above is reused. Leave empty to keep image features off.</source>
        <translation>Opcional: una URL de generación de imágenes compatible con OpenAI. Indícala (junto con un modelo) para activar la generación de imágenes; se reutiliza la clave de API de arriba. Déjala vacía para mantener desactivadas las funciones de imagen.</translation>
    </message>
    <message>
        <source>Image model</source>
        <translation>Modelo de imágenes</translation>
    </message>
    <message>
        <source>The image model to request, e.g. gpt-image-1 or dall-e-3.</source>
        <translation>El modelo de imágenes que se solicita, p. ej. gpt-image-1 o dall-e-3.</translation>
    </message>
    <message>
        <source>Speech URL</source>
        <translation>URL de voz</translation>
    </message>
    <message>
        <source>Optional: an OpenAI-compatible text-to-speech URL. Set it (and a model) to enable voice generation; the API key above is reused. Leave empty to keep voice features off.</source>
        <translation>Opcional: una URL de texto a voz compatible con OpenAI. Indícala (junto con un modelo) para activar la generación de voz; se reutiliza la clave de API de arriba. Déjala vacía para mantener desactivadas las funciones de voz.</translation>
    </message>
    <message>
        <source>Speech model</source>
        <translation>Modelo de voz</translation>
    </message>
    <message>
        <source>The speech model to request, e.g. tts-1.</source>
        <translation>El modelo de voz que se solicita, p. ej. tts-1.</translation>
    </message>
    <message>
        <source>Speech voice</source>
        <translation>Voz</translation>
    </message>
    <message>
        <source>The voice to use, e.g. alloy. Leave empty for the provider&apos;s default.</source>
        <translation>La voz que se usa, p. ej. alloy. Déjalo vacío para usar la predeterminada del proveedor.</translation>
    </message>
    <message>
        <source> tokens</source>
        <translation> tokens</translation>
    </message>
    <message>
        <source>Session token budget</source>
        <translation>Presupuesto de tokens por sesión</translation>
    </message>
    <message>
        <source>A cap on tokens spent per session (all AI features combined). 0 means no limit; you get a warning once a session&apos;s usage passes it.</source>
        <translation>Un límite de tokens gastados por sesión (todas las funciones de IA juntas). 0 significa sin límite; recibirás un aviso cuando el uso de una sesión lo supere.</translation>
    </message>
    <message>
        <source>Inkwarden connects only to the provider you choose here. A cloud endpoint sends the text you ask about off this device, so use one you trust for sensitive work -- or point this at a local server to keep everything on your machine.</source>
        <translation>Inkwarden solo se conecta al proveedor que elijas aquí. Un servicio en la nube envía fuera de este dispositivo el texto sobre el que preguntas, así que usa uno de confianza para el trabajo delicado, o apunta a un servidor local para que todo se quede en tu equipo.</translation>
    </message>
    <message>
        <source>Asking the system&apos;s secret store for the API key…</source>
        <translation>Preguntando al almacén de secretos del sistema por la clave de API…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::ConversionProgressDialog</name>
    <message>
        <source>Convert a Folder with AI</source>
        <translation>Convertir una carpeta con IA</translation>
    </message>
    <message>
        <source>Scanning the folder…</source>
        <translation>Examinando la carpeta…</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Progreso de la conversión</translation>
    </message>
    <message>
        <source>%1% — %2</source>
        <translation>%1% — %2</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Cancelando…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::ConversionReviewDialog</name>
    <message>
        <source>Review the Conversion</source>
        <translation>Revisar la conversión</translation>
    </message>
    <message>
        <source>Everything checked below will be created; uncheck what you do not want. Each stage applies as its own undoable step.</source>
        <translation>Se creará todo lo que esté marcado abajo; desmarca lo que no quieras. Cada etapa se aplica como un paso propio que se puede deshacer.</translation>
    </message>
    <message>
        <source>Apply Checked</source>
        <translation>Aplicar lo marcado</translation>
    </message>
    <message>
        <source>Entities</source>
        <translation>Entidades</translation>
    </message>
    <message>
        <source>%1 (%2) — %3</source>
        <translation>%1 (%2) — %3</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>%1 — %2 references, born &apos;%3&apos;, %4 timed values</source>
        <translation>%1 — %2 referencias, nacido «%3», %4 valores con fecha</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>%1 — import as manuscript/notes</source>
        <translation>%1 — importar como manuscrito/notas</translation>
    </message>
    <message>
        <source>%1 — extracted PDF text becomes a document</source>
        <translation>%1 — el texto extraído del PDF se convierte en un documento</translation>
    </message>
    <message>
        <source>%1 — import as a screenplay</source>
        <translation>%1 — importar como guion</translation>
    </message>
    <message>
        <source>%1 — import as a plain Note</source>
        <translation>%1 — importar como nota simple</translation>
    </message>
    <message>
        <source>Restrict &apos;%1&apos; to the GM audience — %2</source>
        <translation>Restringir «%1» al público del DJ — %2</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Línea temporal</translation>
    </message>
    <message>
        <source>Event: %1 — %2</source>
        <translation>Evento: %1 — %2</translation>
    </message>
    <message>
        <source>Era: %1 (%2 – %3)</source>
        <translation>Era: %1 (%2 – %3)</translation>
    </message>
    <message>
        <source>Spreadsheets</source>
        <translation>Hojas de cálculo</translation>
    </message>
    <message>
        <source>%1 — %2 columns × %3 rows</source>
        <translation>%1 — %2 columnas × %3 filas</translation>
    </message>
    <message>
        <source>%1 — ingest the table directly</source>
        <translation>%1 — incorporar la tabla directamente</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Multimedia</translation>
    </message>
    <message>
        <source>%1 — becomes the map &apos;%2&apos;</source>
        <translation>%1 — se convierte en el mapa «%2»</translation>
    </message>
    <message>
        <source>%1 — media library</source>
        <translation>%1 — biblioteca multimedia</translation>
    </message>
    <message>
        <source>%1 — cover image for %2</source>
        <translation>%1 — imagen de portada de %2</translation>
    </message>
    <message>
        <source>%1 — gallery image for %2</source>
        <translation>%1 — imagen de galería de %2</translation>
    </message>
    <message>
        <source>%1 — copy into the project&apos;s assets</source>
        <translation>%1 — copiar a los recursos del proyecto</translation>
    </message>
    <message>
        <source>Research &amp;&amp; Planning</source>
        <translation>Investigación &amp;&amp; planificación</translation>
    </message>
    <message>
        <source>Source: %1 %2</source>
        <translation>Fuente: %1 %2</translation>
    </message>
    <message>
        <source>Task (done): %1</source>
        <translation>Tarea (hecha): %1</translation>
    </message>
    <message>
        <source>Task: %1</source>
        <translation>Tarea: %1</translation>
    </message>
    <message>
        <source>Plot thread: %1</source>
        <translation>Trama: %1</translation>
    </message>
    <message>
        <source>Game Tools</source>
        <translation>Herramientas de juego</translation>
    </message>
    <message>
        <source>%1 — %2 lexicon words, %3 stat blocks, %4 roll tables</source>
        <translation>%1 — %2 palabras del léxico, %3 fichas de estadísticas, %4 tablas de tiradas</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Preguntas</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>No seleccionar nada</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::NamedTextListDialog</name>
    <message>
        <source>Add…</source>
        <translation>Añadir…</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Editar…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::PersonasDialog</name>
    <message>
        <source>Manage AI Personas</source>
        <translation>Gestionar personalidades de IA</translation>
    </message>
    <message>
        <source>Persona</source>
        <translation>Personalidad</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>System prompt:</source>
        <translation>Instrucción de sistema:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ai::PromptCommandsDialog</name>
    <message>
        <source>Manage AI Commands</source>
        <translation>Gestionar órdenes de IA</translation>
    </message>
    <message>
        <source>AI Command</source>
        <translation>Orden de IA</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Instruction:</source>
        <translation>Instrucción:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::analytics::PacingPanel</name>
    <message>
        <source>Word count of each scene in reading order (one bar per scene); the dashed line is the average. Hover a bar for its title and length.</source>
        <translation>Número de palabras de cada escena en orden de lectura (una barra por escena); la línea discontinua es la media. Pasa el ratón por una barra para ver su título y su longitud.</translation>
    </message>
    <message>
        <source>No documents yet</source>
        <translation>Todavía no hay documentos</translation>
    </message>
    <message>
        <source>%1 — %2 words</source>
        <translation>%1 — %2 palabras</translation>
    </message>
    <message>
        <source>Go to Scene</source>
        <translation>Ir a la escena</translation>
    </message>
    <message>
        <source>Copy Scene Info</source>
        <translation>Copiar información de la escena</translation>
    </message>
    <message>
        <source>Copy All as Text</source>
        <translation>Copiar todo como texto</translation>
    </message>
    <message>
        <source>Save as Image…</source>
        <translation>Guardar como imagen…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::analytics::PointOfViewBalancePanel</name>
    <message>
        <source>How the manuscript&apos;s words are divided among point-of-view characters (from each document&apos;s POV field), so you can see whose story is getting the most page time.</source>
        <translation>Cómo se reparten las palabras del manuscrito entre los personajes de punto de vista (según el campo PDV de cada documento), para que veas de quién es la historia que más páginas ocupa.</translation>
    </message>
    <message>
        <source>%1 — %2 words (%3%)</source>
        <translation>%1 — %2 palabras (%3%)</translation>
    </message>
    <message>
        <source>No prose yet</source>
        <translation>Todavía no hay prosa</translation>
    </message>
    <message>
        <source>Copy This Share</source>
        <translation>Copiar esta parte</translation>
    </message>
    <message>
        <source>Copy All as Text</source>
        <translation>Copiar todo como texto</translation>
    </message>
    <message>
        <source>Save as Image…</source>
        <translation>Guardar como imagen…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::analytics::StatisticsPanel</name>
    <message>
        <source>Writing activity</source>
        <translation>Actividad de escritura</translation>
    </message>
    <message>
        <source>Words written per day over the past year; darker cells are busier days.</source>
        <translation>Palabras escritas al día durante el último año; las celdas más oscuras son los días de más actividad.</translation>
    </message>
    <message>
        <source>Words logged today across all documents.</source>
        <translation>Palabras registradas hoy en todos los documentos.</translation>
    </message>
    <message>
        <source>Consecutive days up to today with at least one word written.</source>
        <translation>Días seguidos hasta hoy con al menos una palabra escrita.</translation>
    </message>
    <message>
        <source>Number of documents in the manuscript.</source>
        <translation>Número de documentos del manuscrito.</translation>
    </message>
    <message>
        <source>Total word count across every document.</source>
        <translation>Número total de palabras de todos los documentos.</translation>
    </message>
    <message>
        <source>Total character count across every document.</source>
        <translation>Número total de caracteres de todos los documentos.</translation>
    </message>
    <message>
        <source>Mean word count per document.</source>
        <translation>Número medio de palabras por documento.</translation>
    </message>
    <message>
        <source>Word count of the longest document.</source>
        <translation>Número de palabras del documento más largo.</translation>
    </message>
    <message>
        <source>Word count of the shortest document.</source>
        <translation>Número de palabras del documento más corto.</translation>
    </message>
    <message>
        <source>Estimated reading time at %1 words per minute.</source>
        <translation>Tiempo de lectura estimado a %1 palabras por minuto.</translation>
    </message>
    <message>
        <source>Share of classified prose that is dialogue (inside quotation marks) rather than narration.</source>
        <translation>Proporción de la prosa clasificada que es diálogo (entre comillas) y no narración.</translation>
    </message>
    <message>
        <source>Flesch Reading Ease (0–100): higher is easier to read.</source>
        <translation>Facilidad de lectura de Flesch (0–100): cuanto más alta, más fácil de leer.</translation>
    </message>
    <message>
        <source>Flesch–Kincaid grade level: the US school grade needed to read the text comfortably.</source>
        <translation>Nivel de Flesch–Kincaid: el curso escolar estadounidense necesario para leer el texto con comodidad.</translation>
    </message>
    <message>
        <source>Average number of words per sentence.</source>
        <translation>Número medio de palabras por frase.</translation>
    </message>
    <message>
        <source>Total worldbuilding entities in the codex.</source>
        <translation>Total de entidades del mundo en el códice.</translation>
    </message>
    <message>
        <source>Entities with few filled-in fields — candidates for more detail.</source>
        <translation>Entidades con pocos campos rellenos: candidatas a más detalle.</translation>
    </message>
    <message>
        <source>Number of timelines in the project.</source>
        <translation>Número de líneas temporales del proyecto.</translation>
    </message>
    <message>
        <source>Total events across all timelines.</source>
        <translation>Total de eventos en todas las líneas temporales.</translation>
    </message>
    <message>
        <source>Total auto-detected mentions of entities in the prose.</source>
        <translation>Total de menciones de entidades detectadas automáticamente en la prosa.</translation>
    </message>
    <message>
        <source>Entities never mentioned in any document.</source>
        <translation>Entidades que no se mencionan en ningún documento.</translation>
    </message>
    <message>
        <source>Mean number of prose mentions per entity.</source>
        <translation>Número medio de menciones en la prosa por entidad.</translation>
    </message>
    <message>
        <source>%1 words</source>
        <translation>%1 palabras</translation>
    </message>
    <message>
        <source>~%1 min</source>
        <translation>~%1 min</translation>
    </message>
    <message>
        <source>under a minute</source>
        <translation>menos de un minuto</translation>
    </message>
    <message>
        <source>%1% dialogue</source>
        <translation>%1% de diálogo</translation>
    </message>
    <message>
        <source>very easy</source>
        <translation>muy fácil</translation>
    </message>
    <message>
        <source>easy</source>
        <translation>fácil</translation>
    </message>
    <message>
        <source>plain</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>fairly hard</source>
        <translation>bastante difícil</translation>
    </message>
    <message>
        <source>hard</source>
        <translation>difícil</translation>
    </message>
    <message>
        <source>very hard</source>
        <translation>muy difícil</translation>
    </message>
    <message>
        <source>Grade %1</source>
        <translation>Curso %1</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 día</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 días</translation>
    </message>
    <message>
        <source>Copy Statistics</source>
        <translation>Copiar estadísticas</translation>
    </message>
    <message>
        <source>Save as Image…</source>
        <translation>Guardar como imagen…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::analytics::TensionCurvePanel</name>
    <message>
        <source>Each scene&apos;s tension level (set in the document inspector) plotted in reading order, so you can see the story&apos;s rising and falling tension.</source>
        <translation>El nivel de tensión de cada escena (indicado en el inspector del documento) representado en orden de lectura, para que veas cómo sube y baja la tensión de la historia.</translation>
    </message>
    <message>
        <source>Rate scenes&apos; tension to see the curve</source>
        <translation>Valora la tensión de las escenas para ver la curva</translation>
    </message>
    <message>
        <source>%1 — tension %2/10</source>
        <translation>%1 — tensión %2/10</translation>
    </message>
    <message>
        <source>Go to Scene</source>
        <translation>Ir a la escena</translation>
    </message>
    <message>
        <source>Copy Scene Info</source>
        <translation>Copiar información de la escena</translation>
    </message>
    <message>
        <source>Copy All as Text</source>
        <translation>Copiar todo como texto</translation>
    </message>
    <message>
        <source>Save as Image…</source>
        <translation>Guardar como imagen…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::analytics::WritingHeatmap</name>
    <message>
        <source>1 word on %1</source>
        <translation>1 palabra el %1</translation>
    </message>
    <message>
        <source>%1 words on %2</source>
        <translation>%1 palabras el %2</translation>
    </message>
</context>
<context>
    <name>iw::desktop::canvas::CanvasPanel</name>
    <message>
        <source>Choose which research canvas is shown</source>
        <translation>Elige qué lienzo de investigación se muestra</translation>
    </message>
    <message>
        <source>Canvas</source>
        <translation>Lienzo</translation>
    </message>
    <message>
        <source>Create a new research canvas</source>
        <translation>Crear un lienzo de investigación nuevo</translation>
    </message>
    <message>
        <source>Rename the current canvas</source>
        <translation>Cambiar el nombre del lienzo actual</translation>
    </message>
    <message>
        <source>Delete the current canvas</source>
        <translation>Eliminar el lienzo actual</translation>
    </message>
    <message>
        <source>Add a card: write a new note, or place an existing item</source>
        <translation>Añadir una tarjeta: escribe una nota nueva o coloca un elemento existente</translation>
    </message>
    <message>
        <source>Link the two selected cards</source>
        <translation>Vincular las dos tarjetas seleccionadas</translation>
    </message>
    <message>
        <source>Drag cards to arrange them; double-click a card to open it; right-click for actions</source>
        <translation>Arrastra las tarjetas para ordenarlas; haz doble clic en una tarjeta para abrirla; clic derecho para ver acciones</translation>
    </message>
    <message>
        <source>Canvas board</source>
        <translation>Tablero del lienzo</translation>
    </message>
    <message>
        <source>(missing object)</source>
        <translation>(objeto no encontrado)</translation>
    </message>
    <message>
        <source>Add Card</source>
        <translation>Añadir tarjeta</translation>
    </message>
    <message>
        <source>Create or select a canvas first.</source>
        <translation>Crea o selecciona primero un lienzo.</translation>
    </message>
    <message>
        <source>Card title</source>
        <translation>Título de la tarjeta</translation>
    </message>
    <message>
        <source>A short summary (optional)</source>
        <translation>Un resumen breve (opcional)</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Write a Note</source>
        <translation>Escribir una nota</translation>
    </message>
    <message>
        <source>Filter by name…</source>
        <translation>Filtrar por nombre…</translation>
    </message>
    <message>
        <source>Nothing else in the project to add yet — write a note on the other tab.</source>
        <translation>Todavía no hay nada más en el proyecto que añadir: escribe una nota en la otra pestaña.</translation>
    </message>
    <message>
        <source>Add Existing Item</source>
        <translation>Añadir elemento existente</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Select exactly two cards to connect.</source>
        <translation>Selecciona exactamente dos tarjetas para conectarlas.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Rename Card</source>
        <translation>Cambiar nombre de la tarjeta</translation>
    </message>
    <message>
        <source>New title:</source>
        <translation>Nuevo título:</translation>
    </message>
    <message>
        <source>New Canvas</source>
        <translation>Lienzo nuevo</translation>
    </message>
    <message>
        <source>Canvas title:</source>
        <translation>Título del lienzo:</translation>
    </message>
    <message>
        <source>Rename Canvas</source>
        <translation>Cambiar nombre del lienzo</translation>
    </message>
    <message>
        <source>Delete Canvas</source>
        <translation>Eliminar lienzo</translation>
    </message>
    <message>
        <source>Delete the canvas &quot;%1&quot;?</source>
        <translation>¿Eliminar el lienzo «%1»?</translation>
    </message>
    <message>
        <source>New Canvas…</source>
        <translation>Lienzo nuevo…</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Rename Card…</source>
        <translation>Cambiar nombre de la tarjeta…</translation>
    </message>
    <message>
        <source>Connect Selected Cards</source>
        <translation>Conectar las tarjetas seleccionadas</translation>
    </message>
    <message>
        <source>Remove Selection</source>
        <translation>Quitar la selección</translation>
    </message>
    <message>
        <source>Add Card…</source>
        <translation>Añadir tarjeta…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::chart::ChartEditorDialog</name>
    <message>
        <source>Edit Chart</source>
        <translation>Editar gráfico</translation>
    </message>
    <message>
        <source>Bar</source>
        <translation>Barras</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Líneas</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Áreas</translation>
    </message>
    <message>
        <source>Pie</source>
        <translation>Circular</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Category axis:</source>
        <translation>Eje de categorías:</translation>
    </message>
    <message>
        <source>Value axis:</source>
        <translation>Eje de valores:</translation>
    </message>
    <message>
        <source>Chart data</source>
        <translation>Datos del gráfico</translation>
    </message>
    <message>
        <source>Series \ Category</source>
        <translation>Serie \ Categoría</translation>
    </message>
    <message>
        <source>Add Category</source>
        <translation>Añadir categoría</translation>
    </message>
    <message>
        <source>Remove Category</source>
        <translation>Quitar categoría</translation>
    </message>
    <message>
        <source>Add Series</source>
        <translation>Añadir serie</translation>
    </message>
    <message>
        <source>Remove Series</source>
        <translation>Quitar serie</translation>
    </message>
    <message>
        <source>Category %1</source>
        <translation>Categoría %1</translation>
    </message>
    <message>
        <source>Series %1</source>
        <translation>Serie %1</translation>
    </message>
</context>
<context>
    <name>iw::desktop::chart::ChartsPanel</name>
    <message>
        <source>Your charts. Select one to view it, or double-click to edit it.</source>
        <translation>Tus gráficos. Selecciona uno para verlo o haz doble clic para editarlo.</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Gráficos</translation>
    </message>
    <message>
        <source>No charts yet.</source>
        <translation>Todavía no hay gráficos.</translation>
    </message>
    <message>
        <source>New Chart…</source>
        <translation>Gráfico nuevo…</translation>
    </message>
    <message>
        <source>Edit Chart…</source>
        <translation>Editar gráfico…</translation>
    </message>
    <message>
        <source>Delete Chart</source>
        <translation>Eliminar gráfico</translation>
    </message>
    <message>
        <source>Select or create a chart.</source>
        <translation>Selecciona o crea un gráfico.</translation>
    </message>
    <message>
        <source>New Chart</source>
        <translation>Gráfico nuevo</translation>
    </message>
    <message>
        <source>Chart name:</source>
        <translation>Nombre del gráfico:</translation>
    </message>
    <message>
        <source>Edit Chart</source>
        <translation>Editar gráfico</translation>
    </message>
    <message>
        <source>Delete the chart &quot;%1&quot;?</source>
        <translation>¿Eliminar el gráfico «%1»?</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Editar…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::CategoryPropertiesEditor</name>
    <message>
        <source>Declared here</source>
        <translation>Declaradas aquí</translation>
    </message>
    <message>
        <source>Every entity in this category, and in every category beneath it, has these.</source>
        <translation>Todas las entidades de esta categoría, y de todas las categorías que dependen de ella, las tienen.</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Añadir…</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Editar…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Give to the entities using it…</source>
        <translation>Pasar a las entidades que la usan…</translation>
    </message>
    <message>
        <source>Take this property off the category and give it to each entity that has a value for it, so those values stay visible while the rest of the category loses the empty slot.</source>
        <translation>Quita esta propiedad de la categoría y pásala a cada entidad que tenga un valor para ella, de modo que esos valores sigan visibles mientras el resto de la categoría pierde el campo vacío.</translation>
    </message>
    <message>
        <source>Taken through the entity above</source>
        <translation>Recibidas a través de la entidad de arriba</translation>
    </message>
    <message>
        <source>Nothing crosses from an entity unless you say so.</source>
        <translation>Nada pasa desde una entidad a menos que lo indiques.</translation>
    </message>
    <message>
        <source>Take all</source>
        <translation>Tomar todas</translation>
    </message>
    <message>
        <source>Take none</source>
        <translation>No tomar ninguna</translation>
    </message>
    <message>
        <source>Dropped</source>
        <translation>Descartadas</translation>
    </message>
    <message>
        <source>Inherited properties this category does not use. Dropping one hides it; values already entered stay exactly where they are and come back the moment you untick it.</source>
        <translation>Propiedades heredadas que esta categoría no usa. Descartar una la oculta; los valores ya introducidos se quedan exactamente donde están y vuelven en cuanto la desmarcas.</translation>
    </message>
    <message>
        <source>Declared on “%1”</source>
        <translation>Declarada en «%1»</translation>
    </message>
    <message>
        <source>%1  (%2)</source>
        <translation>%1  (%2)</translation>
    </message>
    <message>
        <source>  — fixed: %1</source>
        <translation>  — fija: %1</translation>
    </message>
    <message>
        <source>  — required</source>
        <translation>  — obligatoria</translation>
    </message>
    <message>
        <source>Taken through “%1”</source>
        <translation>Recibida a través de «%1»</translation>
    </message>
    <message>
        <source>Inherited Properties</source>
        <translation>Propiedades heredadas</translation>
    </message>
    <message>
        <source>Dropped Properties</source>
        <translation>Propiedades descartadas</translation>
    </message>
    <message>
        <source>Move Property</source>
        <translation>Mover propiedad</translation>
    </message>
    <message>
        <source>New Property</source>
        <translation>Propiedad nueva</translation>
    </message>
    <message>
        <source>Edit Property</source>
        <translation>Editar propiedad</translation>
    </message>
    <message>
        <source>Remove Property</source>
        <translation>Quitar propiedad</translation>
    </message>
    <message>
        <source>Remove “%1” from this category?

Every entity in it, and in every category beneath it, loses the slot. Values already entered are kept — but nothing will show them. Undo puts the property back with its data.</source>
        <translation>¿Quitar «%1» de esta categoría?

Todas sus entidades, y las de todas las categorías que dependen de ella, pierden el campo. Los valores ya introducidos se conservan, pero nada los mostrará. Deshacer devuelve la propiedad con sus datos.</translation>
    </message>
    <message>
        <source>No entity has a value for “%1”, so nothing would receive it and the property would simply be removed.

Go ahead?</source>
        <translation>Ninguna entidad tiene un valor para «%1», así que nadie la recibiría y la propiedad simplemente se quitaría.

¿Continuar?</translation>
    </message>
    <message>
        <source>Give “%1” to %2?

Each keeps the value it already has, and the property becomes theirs alone. Every other entity in the category loses the empty slot.</source>
        <translation>¿Pasar «%1» a %2?

Cada una conserva el valor que ya tiene y la propiedad pasa a ser solo suya. Todas las demás entidades de la categoría pierden el campo vacío.</translation>
    </message>
    <message>
        <source>Give to the Entities Using It</source>
        <translation>Pasar a las entidades que la usan</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::CodexInspector</name>
    <message>
        <source>Select an entity or a category in the Codex to see and edit it here.</source>
        <translation>Selecciona una entidad o una categoría en el códice para verla y editarla aquí.</translation>
    </message>
    <message>
        <source>This entity has no properties yet.</source>
        <translation>Esta entidad todavía no tiene propiedades.</translation>
    </message>
    <message>
        <source>Show every property as a single line, or open them all again</source>
        <translation>Mostrar cada propiedad en una sola línea, o volver a desplegarlas todas</translation>
    </message>
    <message>
        <source>+ Add Field</source>
        <translation>+ Añadir campo</translation>
    </message>
    <message>
        <source>Add a field to this entity&apos;s category</source>
        <translation>Añadir un campo a la categoría de esta entidad</translation>
    </message>
    <message>
        <source>Lifespan…</source>
        <translation>Vida…</translation>
    </message>
    <message>
        <source>Set when this entity was born and died</source>
        <translation>Indicar cuándo nació y murió esta entidad</translation>
    </message>
    <message>
        <source>From a read/write library — edits save back to it.</source>
        <translation>De una biblioteca de lectura y escritura: los cambios se guardan en ella.</translation>
    </message>
    <message>
        <source>From a mounted library — read-only.</source>
        <translation>De una biblioteca montada: solo lectura.</translation>
    </message>
    <message>
        <source>This category defines no fields yet.</source>
        <translation>Esta categoría todavía no define campos.</translation>
    </message>
    <message>
        <source>fixed by %1</source>
        <translation>fijado por %1</translation>
    </message>
    <message>
        <source>“%1” supplies this value for everything beneath it, so it is the same here as on every other entity and cannot be changed from this panel. Change it on the category and it changes everywhere at once.</source>
        <translation>«%1» proporciona este valor a todo lo que depende de ella, así que aquí es el mismo que en cualquier otra entidad y no se puede cambiar desde este panel. Cámbialo en la categoría y cambiará en todas partes a la vez.</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>de %1</translation>
    </message>
    <message>
        <source>This property belongs to the category “%1”, so every entity in it — and in every category beneath it — has it. Editing the value here changes only this entity; removing the property changes all of them.</source>
        <translation>Esta propiedad pertenece a la categoría «%1», así que la tienen todas sus entidades, y las de todas las categorías que dependen de ella. Editar el valor aquí solo cambia esta entidad; quitar la propiedad las cambia todas.</translation>
    </message>
    <message>
        <source>This property belongs to the category “%1”, which this entity&apos;s category inherits from. Moving or removing it here changes “%1”, and so every category and entity beneath it.</source>
        <translation>Esta propiedad pertenece a la categoría «%1», de la que hereda la categoría de esta entidad. Moverla o quitarla aquí cambia «%1» y, por tanto, todas las categorías y entidades que dependen de ella.</translation>
    </message>
    <message>
        <source>Move field up</source>
        <translation>Subir campo</translation>
    </message>
    <message>
        <source>Move field down</source>
        <translation>Bajar campo</translation>
    </message>
    <message>
        <source>Remove field</source>
        <translation>Quitar campo</translation>
    </message>
    <message>
        <source>This property belongs to “%1” and reaches this entity because the category between them asks for it. Change it on “%1”.</source>
        <translation>Esta propiedad pertenece a «%1» y llega a esta entidad porque la categoría intermedia la pide. Cámbiala en «%1».</translation>
    </message>
    <message>
        <source>this entity only</source>
        <translation>solo esta entidad</translation>
    </message>
    <message>
        <source>This property belongs to “%1” and to nothing else — no other entity in its category has it. Use ↥ to give it to the whole category instead.</source>
        <translation>Esta propiedad pertenece a «%1» y a nada más: ninguna otra entidad de su categoría la tiene. Usa ↥ para pasarla a toda la categoría.</translation>
    </message>
    <message>
        <source>Move property up</source>
        <translation>Subir propiedad</translation>
    </message>
    <message>
        <source>Move property down</source>
        <translation>Bajar propiedad</translation>
    </message>
    <message>
        <source>Give this property to the whole category</source>
        <translation>Pasar esta propiedad a toda la categoría</translation>
    </message>
    <message>
        <source>Remove property</source>
        <translation>Quitar propiedad</translation>
    </message>
    <message>
        <source>%1 (outside this property&apos;s category)</source>
        <translation>%1 (fuera de la categoría de esta propiedad)</translation>
    </message>
    <message>
        <source>Points at %1, or anything filed beneath it.</source>
        <translation>Apunta a %1 o a cualquier cosa archivada bajo ella.</translation>
    </message>
    <message>
        <source>— none —</source>
        <translation>— ninguna —</translation>
    </message>
    <message>
        <source>Open the referenced entity</source>
        <translation>Abrir la entidad referida</translation>
    </message>
    <message>
        <source>Mentions:</source>
        <translation>Menciones:</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Edit Property</source>
        <translation>Editar propiedad</translation>
    </message>
    <message>
        <source>Aliases</source>
        <translation>Alias</translation>
    </message>
    <message>
        <source>Other names, separated by commas (e.g. The Grey Lady, Mother Ash)</source>
        <translation>Otros nombres, separados por comas (p. ej. La Dama Gris, Madre Ceniza)</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s)</source>
        <translation>
            <numerusform>%n imagen</numerusform>
            <numerusform>%n imágenes</numerusform>
        </translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Galería</translation>
    </message>
    <message>
        <source>(missing image)</source>
        <translation>(imagen no encontrada)</translation>
    </message>
    <message>
        <source>%1 — cover</source>
        <translation>%1 — portada</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Set as Cover</source>
        <translation>Usar como portada</translation>
    </message>
    <message>
        <source>Move Left</source>
        <translation>Mover a la izquierda</translation>
    </message>
    <message>
        <source>Move Right</source>
        <translation>Mover a la derecha</translation>
    </message>
    <message>
        <source>Remove from Gallery</source>
        <translation>Quitar de la galería</translation>
    </message>
    <message>
        <source>+ Add Image</source>
        <translation>+ Añadir imagen</translation>
    </message>
    <message>
        <source>Add Image</source>
        <translation>Añadir imagen</translation>
    </message>
    <message>
        <source>Save the project first so images can be stored in its assets folder.</source>
        <translation>Guarda primero el proyecto para que las imágenes puedan almacenarse en su carpeta de recursos.</translation>
    </message>
    <message>
        <source>Import Image File…</source>
        <translation>Importar archivo de imagen…</translation>
    </message>
    <message>
        <source>Link Existing Image…</source>
        <translation>Vincular imagen existente…</translation>
    </message>
    <message>
        <source>Import Image</source>
        <translation>Importar imagen</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All Files (*)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Link Existing Image</source>
        <translation>Vincular imagen existente</translation>
    </message>
    <message>
        <source>No other project images are available. Import one instead.</source>
        <translation>No hay otras imágenes disponibles en el proyecto. Importa una.</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Imagen:</translation>
    </message>
    <message>
        <source>Mentioned in</source>
        <translation>Mencionado en</translation>
    </message>
    <message numerus="yes">
        <source>%n place(s)</source>
        <translation>
            <numerusform>%n lugar</numerusform>
            <numerusform>%n lugares</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::CodexPickerDialog</name>
    <message>
        <source>Type to narrow the list</source>
        <translation>Escribe para acotar la lista</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::EntityLifespanDialog</name>
    <message>
        <source>Lifespan</source>
        <translation>Vida</translation>
    </message>
    <message>
        <source>Born</source>
        <translation>Nacimiento</translation>
    </message>
    <message>
        <source>Died</source>
        <translation>Muerte</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>Conocida</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::EntityStateTimelineDialog</name>
    <message>
        <source>State Over Time</source>
        <translation>Estado a lo largo del tiempo</translation>
    </message>
    <message>
        <source>Record how this entity&apos;s field values change over the story timeline. Each row sets a field to a value from the given date onward; before the first change the field keeps its base value.</source>
        <translation>Registra cómo cambian los valores de los campos de esta entidad a lo largo de la línea temporal de la historia. Cada fila asigna un valor a un campo desde la fecha indicada en adelante; antes del primer cambio, el campo conserva su valor base.</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Add Change</source>
        <translation>Añadir cambio</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::MergeEntitiesDialog</name>
    <message>
        <source>Merge Entity</source>
        <translation>Combinar entidad</translation>
    </message>
    <message>
        <source>this entity</source>
        <translation>esta entidad</translation>
    </message>
    <message>
        <source>“%1” will be merged into the entity you choose, then deleted. Its references move to that entity.</source>
        <translation>«%1» se combinará con la entidad que elijas y después se eliminará. Sus referencias pasan a esa entidad.</translation>
    </message>
    <message>
        <source>Merge into:</source>
        <translation>Combinar con:</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>Nothing else refers to this entity.</source>
        <translation>Nada más hace referencia a esta entidad.</translation>
    </message>
    <message numerus="yes">
        <source>%n reference(s) will be updated:</source>
        <translation>
            <numerusform>Se actualizará %n referencia:</numerusform>
            <numerusform>Se actualizarán %n referencias:</numerusform>
        </translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Merge Entities</source>
        <translation>Combinar entidades</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::ObjectTagsDialog</name>
    <message>
        <source>Tags</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source>Free-form labels for organizing and filtering this item.</source>
        <translation>Etiquetas libres para organizar y filtrar este elemento.</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Añadir…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Add Tag</source>
        <translation>Añadir etiqueta</translation>
    </message>
    <message>
        <source>Tag:</source>
        <translation>Etiqueta:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::ObjectVisibilityDialog</name>
    <message>
        <source>Visibility</source>
        <translation>Visibilidad</translation>
    </message>
    <message>
        <source>No audiences are defined yet. Use File ▸ Manage Audiences… to create some, then you can restrict this item to them.</source>
        <translation>Todavía no hay públicos definidos. Usa Archivo ▸ Gestionar públicos… para crear alguno y después podrás restringir este elemento a ellos.</translation>
    </message>
    <message>
        <source>Visible to everyone</source>
        <translation>Visible para todos</translation>
    </message>
    <message>
        <source>Or make it visible only to:</source>
        <translation>O hacerlo visible solo para:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::PinnedPanel</name>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Desfijar</translation>
    </message>
    <message>
        <source>No pinned items.</source>
        <translation>No hay elementos fijados.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::PropertyCleanupWizard</name>
    <message>
        <source>Tidy Up Properties</source>
        <translation>Ordenar las propiedades</translation>
    </message>
    <message>
        <source>Use my next choice for every property still unanswered</source>
        <translation>Usar mi próxima elección para todas las propiedades que sigan sin respuesta</translation>
    </message>
    <message>
        <source>These properties are used by no more than one entity each. Most of them come from an older way of adding a property, which put it on the whole category rather than on the thing you were looking at.

Decide what each should be. Nothing is chosen for you, and anything you leave unanswered is left exactly as it is.</source>
        <translation>Cada una de estas propiedades la usa como mucho una entidad. La mayoría proceden de una forma antigua de añadir propiedades, que las ponía en toda la categoría en lugar de en el elemento que estabas viendo.

Decide qué debe ser cada una. No se elige nada por ti, y lo que dejes sin responder se queda exactamente como está.</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>Propiedad</translation>
    </message>
    <message>
        <source>Used by</source>
        <translation>Usada por</translation>
    </message>
    <message>
        <source>What should happen</source>
        <translation>Qué debe pasar</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Dónde</translation>
    </message>
    <message>
        <source>A project this size is not worth answering one row at a time when the answer is the same for all of them.</source>
        <translation>En un proyecto de este tamaño no merece la pena responder fila a fila cuando la respuesta es la misma para todas.</translation>
    </message>
    <message>
        <source>nobody</source>
        <translation>nadie</translation>
    </message>
    <message numerus="yes">
        <source>%n entity(s)</source>
        <translation>
            <numerusform>%n entidad</numerusform>
            <numerusform>%n entidades</numerusform>
        </translation>
    </message>
    <message>
        <source>— choose —</source>
        <translation>— elige —</translation>
    </message>
    <message>
        <source>Remove it</source>
        <translation>Quitarla</translation>
    </message>
    <message>
        <source>Keep on a category</source>
        <translation>Mantenerla en una categoría</translation>
    </message>
    <message>
        <source>Keep on one entity</source>
        <translation>Mantenerla en una entidad</translation>
    </message>
    <message>
        <source>These are one category written two ways, so their entities are split between them. Merging keeps the one holding more, gives it every property the other declared, and moves the rest across. Nothing you have written is lost, but the second category goes.</source>
        <translation>Son una misma categoría escrita de dos formas, así que sus entidades están repartidas entre ambas. Al combinarlas se conserva la que más contiene, recibe todas las propiedades que declaraba la otra y el resto se traslada. No se pierde nada de lo que has escrito, pero la segunda categoría desaparece.</translation>
    </message>
    <message>
        <source>%1 — %2 categories to merge into one, %3 entities move</source>
        <translation>%1 — %2 categorías que combinar en una, %3 entidades se trasladan</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Ahora no</translation>
    </message>
    <message numerus="yes">
        <source>%n still unanswered — they will be left exactly as they are.</source>
        <translation>
            <numerusform>%n sigue sin respuesta: se quedará exactamente como está.</numerusform>
            <numerusform>%n siguen sin respuesta: se quedarán exactamente como están.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All %n answered.</source>
        <translation>
            <numerusform>Respondida %n.</numerusform>
            <numerusform>Respondidas las %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n categories to merge.</source>
        <translation>
            <numerusform>%n categoría que combinar.</numerusform>
            <numerusform>%n categorías que combinar.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::PropertyDialog</name>
    <message>
        <source>New Property</source>
        <translation>Propiedad nueva</translation>
    </message>
    <message>
        <source>e.g. Eye Colour</source>
        <translation>p. ej. Color de ojos</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Choices:</source>
        <translation>Opciones:</translation>
    </message>
    <message>
        <source>Blue, Green, Hazel</source>
        <translation>Azul, Verde, Avellana</translation>
    </message>
    <message>
        <source>Points at:</source>
        <translation>Apunta a:</translation>
    </message>
    <message>
        <source>Anything in the project</source>
        <translation>Cualquier cosa del proyecto</translation>
    </message>
    <message>
        <source>A reference property that can point at anything offers every entity in the project. Naming a category here limits it to that category and everything filed beneath it.</source>
        <translation>Una propiedad de referencia que puede apuntar a cualquier cosa ofrece todas las entidades del proyecto. Indicar aquí una categoría la limita a esa categoría y a todo lo que está archivado bajo ella.</translation>
    </message>
    <message>
        <source>%1 alone</source>
        <translation>Solo %1</translation>
    </message>
    <message>
        <source>Every “%1”</source>
        <translation>Cada «%1»</translation>
    </message>
    <message>
        <source>A property on the entity belongs to it and to nothing else. A property on the category gives every entity in it — and in every category beneath it — the same slot to fill in.</source>
        <translation>Una propiedad de la entidad le pertenece a ella y a nada más. Una propiedad de la categoría da a todas sus entidades, y a las de todas las categorías que dependen de ella, el mismo campo que rellenar.</translation>
    </message>
    <message>
        <source>Belongs to:</source>
        <translation>Pertenece a:</translation>
    </message>
    <message>
        <source>A value is required</source>
        <translation>Hace falta un valor</translation>
    </message>
    <message>
        <source>The category supplies the value</source>
        <translation>La categoría proporciona el valor</translation>
    </message>
    <message>
        <source>A fixed property&apos;s value is written once, here on the category, and every entity beneath shows it read-only. Use it for a fact none of them can vary — the realm every one of these cities is in.</source>
        <translation>El valor de una propiedad fija se escribe una vez, aquí en la categoría, y todas las entidades que dependen de ella lo muestran como solo lectura. Úsala para un dato que ninguna puede variar: el reino en el que están todas estas ciudades.</translation>
    </message>
    <message>
        <source>Fixed value:</source>
        <translation>Valor fijo:</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>Propiedad</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::PropertyMigrationDialog</name>
    <message>
        <source>Tidy Up Properties</source>
        <translation>Ordenar las propiedades</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n propert(y|ies).</source>
        <translation>
            <numerusform>Se ha movido %n propiedad.</numerusform>
            <numerusform>Se han movido %n propiedades.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n propert(y|ies) used by a single entity</source>
        <translation>
            <numerusform>%n propiedad usada por una sola entidad</numerusform>
            <numerusform>%n propiedades usadas por una sola entidad</numerusform>
        </translation>
    </message>
    <message>
        <source>Properties are inherited now rather than shared. Moving these down onto the entity that uses them takes them off the category, so the rest of that category is no longer asked for a value it never had.

Nothing is deleted and no value changes — only where a property is declared. A backup is taken first, and one Undo puts it all back. You are asked once: whichever you choose is remembered.</source>
        <translation>Ahora las propiedades se heredan en lugar de compartirse. Bajar estas a la entidad que las usa las quita de la categoría, de modo que al resto de esa categoría ya no se le pide un valor que nunca tuvo.

No se elimina nada y ningún valor cambia: solo dónde se declara la propiedad. Antes se hace una copia de seguridad, y un solo Deshacer lo revierte todo. Se te pregunta una vez: se recordará lo que elijas.</translation>
    </message>
    <message>
        <source>The properties that would move</source>
        <translation>Las propiedades que se moverían</translation>
    </message>
    <message numerus="yes">
        <source>%n propert(y|ies) stay where they are, on their category.</source>
        <translation>
            <numerusform>%n propiedad se queda donde está, en su categoría.</numerusform>
            <numerusform>%n propiedades se quedan donde están, en su categoría.</numerusform>
        </translation>
    </message>
    <message>
        <source>Tidy Up</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>Leave Them</source>
        <translation>Dejarlas</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::RelationshipGraphPanel</name>
    <message>
        <source>Entities and the Reference-field links between them. Drag a node to rearrange; double-click a node to re-center on it; drag the background to pan; scroll to zoom; right-click for more.</source>
        <translation>Las entidades y los vínculos de campos de referencia entre ellas. Arrastra un nodo para recolocarlo; haz doble clic en un nodo para centrar la vista en él; arrastra el fondo para desplazarte; usa la rueda para hacer zoom; clic derecho para más opciones.</translation>
    </message>
    <message>
        <source>◂ Back</source>
        <translation>◂ Atrás</translation>
    </message>
    <message>
        <source>Return to the previously focused entity.</source>
        <translation>Volver a la entidad enfocada anteriormente.</translation>
    </message>
    <message>
        <source>Focus on one entity: show only its neighborhood within the chosen depth and direction. Double-click any node to re-center on it.</source>
        <translation>Enfocar una entidad: mostrar solo su entorno dentro de la profundidad y la dirección elegidas. Haz doble clic en cualquier nodo para centrar la vista en él.</translation>
    </message>
    <message>
        <source>✕</source>
        <translation>✕</translation>
    </message>
    <message>
        <source>Clear the focus and show the whole graph.</source>
        <translation>Quitar el enfoque y mostrar el gráfico completo.</translation>
    </message>
    <message>
        <source>Depth:</source>
        <translation>Profundidad:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>How many relationship hops from the focus to show (0 = all).</source>
        <translation>Cuántos saltos de relación mostrar desde el foco (0 = todos).</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>Dirección:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambas</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Salientes</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Entrantes</translation>
    </message>
    <message>
        <source>Which links to follow from the focus: Both (undirected), Outgoing (who it references), or Incoming (who references it).</source>
        <translation>Qué vínculos seguir desde el foco: Ambas (sin dirección), Salientes (a quién hace referencia) o Entrantes (quién hace referencia a ella).</translation>
    </message>
    <message>
        <source>Categories ▾</source>
        <translation>Categorías ▾</translation>
    </message>
    <message>
        <source>Show only the checked entity categories (e.g. only characters, or characters + cities).</source>
        <translation>Mostrar solo las categorías de entidad marcadas (p. ej. solo personajes, o personajes + ciudades).</translation>
    </message>
    <message>
        <source>Types ▾</source>
        <translation>Tipos ▾</translation>
    </message>
    <message>
        <source>Show only the checked relationship types (e.g. hide &apos;Spouse&apos; or &apos;Mentor&apos; links to isolate a hierarchy).</source>
        <translation>Mostrar solo los tipos de relación marcados (p. ej. ocultar los vínculos «Cónyuge» o «Mentor» para aislar una jerarquía).</translation>
    </message>
    <message>
        <source>Layout:</source>
        <translation>Disposición:</translation>
    </message>
    <message>
        <source>Force-Directed</source>
        <translation>Dirigida por fuerzas</translation>
    </message>
    <message>
        <source>Hierarchical</source>
        <translation>Jerárquica</translation>
    </message>
    <message>
        <source>Radial</source>
        <translation>Radial</translation>
    </message>
    <message>
        <source>How the nodes are arranged. Force-Directed spreads an arbitrary graph; Hierarchical lays out a family tree or org chart top-down; Radial rings a focus by depth.</source>
        <translation>Cómo se colocan los nodos. Dirigida por fuerzas reparte un gráfico cualquiera; Jerárquica dispone un árbol genealógico u organigrama de arriba abajo; Radial rodea un foco en anillos según la profundidad.</translation>
    </message>
    <message>
        <source>Hide unconnected</source>
        <translation>Ocultar no conectadas</translation>
    </message>
    <message>
        <source>Leave out entities that have no visible relationship, so a filtered view shows only the connected ones.</source>
        <translation>Dejar fuera las entidades sin ninguna relación visible, para que una vista filtrada muestre solo las conectadas.</translation>
    </message>
    <message>
        <source>Colour by category</source>
        <translation>Color por categoría</translation>
    </message>
    <message>
        <source>Fill each node with its entity category&apos;s colour and show a legend.</source>
        <translation>Rellenar cada nodo con el color de la categoría de su entidad y mostrar una leyenda.</translation>
    </message>
    <message>
        <source>Search entity…</source>
        <translation>Buscar entidad…</translation>
    </message>
    <message>
        <source>Type an entity name or alias and press Enter to focus it.</source>
        <translation>Escribe el nombre o alias de una entidad y pulsa Intro para enfocarla.</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Scale and centre the view so the whole graph is visible.</source>
        <translation>Escalar y centrar la vista para que se vea todo el gráfico.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Re-run the layout from scratch.</source>
        <translation>Volver a calcular la disposición desde cero.</translation>
    </message>
    <message>
        <source>Find Path…</source>
        <translation>Buscar camino…</translation>
    </message>
    <message>
        <source>Highlight the shortest chain of relationships between two entities.</source>
        <translation>Resaltar la cadena de relaciones más corta entre dos entidades.</translation>
    </message>
    <message>
        <source>No entities yet. Add entities and link them with Reference fields.</source>
        <translation>Todavía no hay entidades. Añade entidades y vincúlalas con campos de referencia.</translation>
    </message>
    <message>
        <source>No relationships within reach — increase the depth or clear filters.</source>
        <translation>No hay relaciones al alcance: aumenta la profundidad o quita filtros.</translation>
    </message>
    <message>
        <source>Showing %1 of %2 entities · %3 links</source>
        <translation>Mostrando %1 de %2 entidades · %3 vínculos</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>Focus…</source>
        <translation>Enfocar…</translation>
    </message>
    <message>
        <source>Focus: %1</source>
        <translation>Foco: %1</translation>
    </message>
    <message>
        <source>(Whole graph — no focus)</source>
        <translation>(Gráfico completo, sin foco)</translation>
    </message>
    <message>
        <source>Focus on Entity</source>
        <translation>Enfocar una entidad</translation>
    </message>
    <message>
        <source>Entity:</source>
        <translation>Entidad:</translation>
    </message>
    <message>
        <source>Find Path</source>
        <translation>Buscar camino</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Hasta:</translation>
    </message>
    <message>
        <source>No chain of relationships connects those two entities.</source>
        <translation>Ninguna cadena de relaciones conecta esas dos entidades.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>(unnamed category)</source>
        <translation>(categoría sin nombre)</translation>
    </message>
    <message>
        <source>Uncategorized</source>
        <translation>Sin categoría</translation>
    </message>
    <message>
        <source>(no relationship types)</source>
        <translation>(sin tipos de relación)</translation>
    </message>
    <message>
        <source>Focus Here</source>
        <translation>Enfocar aquí</translation>
    </message>
    <message>
        <source>Open in Inspector</source>
        <translation>Abrir en el inspector</translation>
    </message>
    <message>
        <source>Expand Neighbours (+1 depth)</source>
        <translation>Desplegar vecinos (+1 de profundidad)</translation>
    </message>
    <message>
        <source>Hide This Entity</source>
        <translation>Ocultar esta entidad</translation>
    </message>
    <message>
        <source>Show Hidden Entities (%1)</source>
        <translation>Mostrar entidades ocultas (%1)</translation>
    </message>
    <message>
        <source>Hierarchical Layout</source>
        <translation>Disposición jerárquica</translation>
    </message>
    <message>
        <source>Reset Layout</source>
        <translation>Restablecer disposición</translation>
    </message>
    <message>
        <source>Fit in View</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>Relationship Types</source>
        <translation>Tipos de relación</translation>
    </message>
    <message>
        <source>Hide Unconnected Entities</source>
        <translation>Ocultar entidades no conectadas</translation>
    </message>
    <message>
        <source>Save Image…</source>
        <translation>Guardar imagen…</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(desconocido)</translation>
    </message>
    <message>
        <source>linked</source>
        <translation>vinculado</translation>
    </message>
    <message>
        <source>&lt;div&gt;→ %1: &lt;a href=&quot;focus:%2&quot;&gt;%3&lt;/a&gt;&lt;/div&gt;</source>
        <translation>&lt;div&gt;→ %1: &lt;a href=&quot;focus:%2&quot;&gt;%3&lt;/a&gt;&lt;/div&gt;</translation>
    </message>
    <message>
        <source>&lt;div&gt;← %1: &lt;a href=&quot;focus:%2&quot;&gt;%3&lt;/a&gt;&lt;/div&gt;</source>
        <translation>&lt;div&gt;← %1: &lt;a href=&quot;focus:%2&quot;&gt;%3&lt;/a&gt;&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Relationships</source>
        <translation>Relaciones</translation>
    </message>
    <message>
        <source>Save Graph Image</source>
        <translation>Guardar imagen del gráfico</translation>
    </message>
    <message>
        <source>PNG Image (*.png)</source>
        <translation>Imagen PNG (*.png)</translation>
    </message>
    <message>
        <source>The image could not be saved: %1</source>
        <translation>No se ha podido guardar la imagen: %1</translation>
    </message>
    <message>
        <source>Arranging %1 entities…</source>
        <translation>Organizando %1 entidades…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::codex::SplitEntityDialog</name>
    <message>
        <source>Split Entity</source>
        <translation>Dividir entidad</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>Entidad</translation>
    </message>
    <message>
        <source>Create a new entity carrying some of “%1”’s data. “%1” is kept; you then divide its references between the two by hand.</source>
        <translation>Crea una entidad nueva con parte de los datos de «%1». «%1» se conserva; después repartes a mano sus referencias entre las dos.</translation>
    </message>
    <message>
        <source>New entity name:</source>
        <translation>Nombre de la entidad nueva:</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>Field values to copy:</source>
        <translation>Valores de campo que copiar:</translation>
    </message>
    <message>
        <source>Copy birth/death dates</source>
        <translation>Copiar las fechas de nacimiento y muerte</translation>
    </message>
    <message>
        <source>Please enter a name for the new entity.</source>
        <translation>Escribe un nombre para la entidad nueva.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::conlang::LanguageEditor</name>
    <message>
        <source>e.g. Old Keshan</source>
        <translation>p. ej. Keshano antiguo</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Edit Language</source>
        <translation>Editar lengua</translation>
    </message>
    <message>
        <source>Consonants:</source>
        <translation>Consonantes:</translation>
    </message>
    <message>
        <source>Vowels:</source>
        <translation>Vocales:</translation>
    </message>
    <message>
        <source>Patterns (C/V):</source>
        <translation>Patrones (C/V):</translation>
    </message>
    <message>
        <source>Min syllables:</source>
        <translation>Mín. de sílabas:</translation>
    </message>
    <message>
        <source>Max syllables:</source>
        <translation>Máx. de sílabas:</translation>
    </message>
    <message>
        <source>Generate Words → Lexicon</source>
        <translation>Generar palabras → Léxico</translation>
    </message>
    <message>
        <source>Generate:</source>
        <translation>Generar:</translation>
    </message>
    <message>
        <source>Phonology</source>
        <translation>Fonología</translation>
    </message>
    <message>
        <source>Sound categories (a symbol and its space-separated members):</source>
        <translation>Categorías de sonidos (un símbolo y sus miembros separados por espacios):</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>Símbolo</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Miembros</translation>
    </message>
    <message>
        <source>Add Category</source>
        <translation>Añadir categoría</translation>
    </message>
    <message>
        <source>Remove Category</source>
        <translation>Quitar categoría</translation>
    </message>
    <message>
        <source>Syllable templates (a shape of category symbols and a weight ≥ 1):</source>
        <translation>Plantillas de sílaba (una forma de símbolos de categoría y un peso ≥ 1):</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Add Template</source>
        <translation>Añadir plantilla</translation>
    </message>
    <message>
        <source>Remove Template</source>
        <translation>Quitar plantilla</translation>
    </message>
    <message>
        <source>Equiprobable</source>
        <translation>Equiprobable</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Lenta</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rápida</translation>
    </message>
    <message>
        <source>Length dropoff:</source>
        <translation>Caída por longitud:</translation>
    </message>
    <message>
        <source>Phonotactics</source>
        <translation>Fonotáctica</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>Filter by word, gloss, field, or part of speech…</source>
        <translation>Filtrar por palabra, glosa, campo o categoría gramatical…</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>Palabra</translation>
    </message>
    <message>
        <source>Gloss</source>
        <translation>Glosa</translation>
    </message>
    <message>
        <source>IPA</source>
        <translation>AFI</translation>
    </message>
    <message>
        <source>Part of Speech</source>
        <translation>Categoría gramatical</translation>
    </message>
    <message>
        <source>Semantic Field</source>
        <translation>Campo semántico</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Add Word</source>
        <translation>Añadir palabra</translation>
    </message>
    <message>
        <source>Remove Word</source>
        <translation>Quitar palabra</translation>
    </message>
    <message>
        <source>e.g. kinship, weather (blank tags nothing)</source>
        <translation>p. ej. parentesco, clima (en blanco no etiqueta nada)</translation>
    </message>
    <message>
        <source>Comma-separated meanings (blank uses the Swadesh core list)</source>
        <translation>Significados separados por comas (en blanco usa la lista básica de Swadesh)</translation>
    </message>
    <message>
        <source>Semantic field:</source>
        <translation>Campo semántico:</translation>
    </message>
    <message>
        <source>Meanings:</source>
        <translation>Significados:</translation>
    </message>
    <message>
        <source>Generate Vocabulary → Lexicon</source>
        <translation>Generar vocabulario → Léxico</translation>
    </message>
    <message>
        <source>Lexicon</source>
        <translation>Léxico</translation>
    </message>
    <message>
        <source>Not stated</source>
        <translation>Sin indicar</translation>
    </message>
    <message>
        <source>Isolating</source>
        <translation>Aislante</translation>
    </message>
    <message>
        <source>Agglutinative</source>
        <translation>Aglutinante</translation>
    </message>
    <message>
        <source>Fusional</source>
        <translation>Fusional</translation>
    </message>
    <message>
        <source>Polysynthetic</source>
        <translation>Polisintética</translation>
    </message>
    <message>
        <source>Subject–Verb–Object</source>
        <translation>Sujeto–Verbo–Objeto</translation>
    </message>
    <message>
        <source>Subject–Object–Verb</source>
        <translation>Sujeto–Objeto–Verbo</translation>
    </message>
    <message>
        <source>Verb–Subject–Object</source>
        <translation>Verbo–Sujeto–Objeto</translation>
    </message>
    <message>
        <source>Verb–Object–Subject</source>
        <translation>Verbo–Objeto–Sujeto</translation>
    </message>
    <message>
        <source>Object–Verb–Subject</source>
        <translation>Objeto–Verbo–Sujeto</translation>
    </message>
    <message>
        <source>Object–Subject–Verb</source>
        <translation>Objeto–Sujeto–Verbo</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Before the noun</source>
        <translation>Antes del sustantivo</translation>
    </message>
    <message>
        <source>After the noun</source>
        <translation>Después del sustantivo</translation>
    </message>
    <message>
        <source>Typology:</source>
        <translation>Tipología:</translation>
    </message>
    <message>
        <source>Word order:</source>
        <translation>Orden de palabras:</translation>
    </message>
    <message>
        <source>Adjective position:</source>
        <translation>Posición del adjetivo:</translation>
    </message>
    <message>
        <source>Inflection paradigms (one rule per row; type is prefix/suffix/circumfix/replacement):</source>
        <translation>Paradigmas flexivos (una regla por fila; el tipo es prefijo/sufijo/circunfijo/sustitución):</translation>
    </message>
    <message>
        <source>Paradigm</source>
        <translation>Paradigma</translation>
    </message>
    <message>
        <source>Applies To</source>
        <translation>Se aplica a</translation>
    </message>
    <message>
        <source>Feature</source>
        <translation>Rasgo</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Affix</source>
        <translation>Afijo</translation>
    </message>
    <message>
        <source>Add Rule</source>
        <translation>Añadir regla</translation>
    </message>
    <message>
        <source>Remove Rule</source>
        <translation>Quitar regla</translation>
    </message>
    <message>
        <source>Notes:</source>
        <translation>Notas:</translation>
    </message>
    <message>
        <source>Word order, cases, tenses, plurals, honorifics…</source>
        <translation>Orden de palabras, casos, tiempos, plurales, honoríficos…</translation>
    </message>
    <message>
        <source>Grammar</source>
        <translation>Gramática</translation>
    </message>
    <message>
        <source>Pronouns (one per row; label is a feature tag like 1sg or 2pl.formal):</source>
        <translation>Pronombres (uno por fila; la etiqueta es un rasgo como 1sg o 2pl.formal):</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>Add Pronoun</source>
        <translation>Añadir pronombre</translation>
    </message>
    <message>
        <source>Remove Pronoun</source>
        <translation>Quitar pronombre</translation>
    </message>
    <message>
        <source>e.g. tens-word then ones-word</source>
        <translation>p. ej. palabra de decenas y luego de unidades</translation>
    </message>
    <message>
        <source>Counting base:</source>
        <translation>Base de numeración:</translation>
    </message>
    <message>
        <source>Number formation:</source>
        <translation>Formación de números:</translation>
    </message>
    <message>
        <source>Numerals (one per row; a value and its word — the digits 0..base-1 and base powers):</source>
        <translation>Numerales (uno por fila; un valor y su palabra: los dígitos 0..base-1 y las potencias de la base):</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Add Numeral</source>
        <translation>Añadir numeral</translation>
    </message>
    <message>
        <source>Remove Numeral</source>
        <translation>Quitar numeral</translation>
    </message>
    <message>
        <source>Pronouns and Numbers</source>
        <translation>Pronombres y números</translation>
    </message>
    <message>
        <source>Sound changes (one rule per row; environment uses _ for the slot and # for a word boundary):</source>
        <translation>Cambios fonéticos (una regla por fila; el entorno usa _ para la posición y # para el límite de palabra):</translation>
    </message>
    <message>
        <source>Ruleset</source>
        <translation>Conjunto de reglas</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Objetivo</translation>
    </message>
    <message>
        <source>Replacement</source>
        <translation>Sustitución</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Entorno</translation>
    </message>
    <message>
        <source>Add Change</source>
        <translation>Añadir cambio</translation>
    </message>
    <message>
        <source>Remove Change</source>
        <translation>Quitar cambio</translation>
    </message>
    <message>
        <source>Sound Changes</source>
        <translation>Cambios fonéticos</translation>
    </message>
    <message>
        <source>Romanization schemes (one mapping per row, keyed by the phoneme&apos;s IPA):</source>
        <translation>Esquemas de romanización (una correspondencia por fila, según el AFI del fonema):</translation>
    </message>
    <message>
        <source>Scheme</source>
        <translation>Esquema</translation>
    </message>
    <message>
        <source>Phoneme (IPA)</source>
        <translation>Fonema (AFI)</translation>
    </message>
    <message>
        <source>Grapheme</source>
        <translation>Grafema</translation>
    </message>
    <message>
        <source>Add Mapping</source>
        <translation>Añadir correspondencia</translation>
    </message>
    <message>
        <source>Remove Mapping</source>
        <translation>Quitar correspondencia</translation>
    </message>
    <message>
        <source>Default scheme:</source>
        <translation>Esquema predeterminado:</translation>
    </message>
    <message>
        <source>Orthography</source>
        <translation>Ortografía</translation>
    </message>
    <message>
        <source>e.g. Keshan runes</source>
        <translation>p. ej. runas keshanas</translation>
    </message>
    <message>
        <source>Left to right</source>
        <translation>De izquierda a derecha</translation>
    </message>
    <message>
        <source>Right to left</source>
        <translation>De derecha a izquierda</translation>
    </message>
    <message>
        <source>Top to bottom</source>
        <translation>De arriba abajo</translation>
    </message>
    <message>
        <source>Script name:</source>
        <translation>Nombre de la escritura:</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>Dirección:</translation>
    </message>
    <message>
        <source>Glyphs (one per row; SVG path is the outline&apos;s d attribute in a 100×100 box):</source>
        <translation>Glifos (uno por fila; el trazado SVG es el atributo d del contorno en una caja de 100×100):</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>SVG Path</source>
        <translation>Trazado SVG</translation>
    </message>
    <message>
        <source>Variant Of</source>
        <translation>Variante de</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transformación</translation>
    </message>
    <message>
        <source>Add Glyph</source>
        <translation>Añadir glifo</translation>
    </message>
    <message>
        <source>Remove Glyph</source>
        <translation>Quitar glifo</translation>
    </message>
    <message>
        <source>Ligatures (a grapheme sequence written as one named glyph):</source>
        <translation>Ligaduras (una secuencia de grafemas escrita como un único glifo con nombre):</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Secuencia</translation>
    </message>
    <message>
        <source>Glyph</source>
        <translation>Glifo</translation>
    </message>
    <message>
        <source>Add Ligature</source>
        <translation>Añadir ligadura</translation>
    </message>
    <message>
        <source>Remove Ligature</source>
        <translation>Quitar ligadura</translation>
    </message>
    <message>
        <source>Type a word to preview in the script…</source>
        <translation>Escribe una palabra para verla en la escritura…</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Conscript</source>
        <translation>Escritura inventada</translation>
    </message>
    <message>
        <source>Gloss → Conlang</source>
        <translation>Glosa → Lengua</translation>
    </message>
    <message>
        <source>Conlang → Gloss</source>
        <translation>Lengua → Glosa</translation>
    </message>
    <message>
        <source>Interlinear gloss</source>
        <translation>Glosa interlineal</translation>
    </message>
    <message>
        <source>Translate</source>
        <translation>Traducir</translation>
    </message>
    <message>
        <source>Type a passage to translate…</source>
        <translation>Escribe un pasaje para traducirlo…</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Reference Grammar</source>
        <translation>Gramática de referencia</translation>
    </message>
    <message>
        <source>Define glyphs and type a sample word to preview it in the script.</source>
        <translation>Define glifos y escribe una palabra de muestra para verla en la escritura.</translation>
    </message>
    <message>
        <source>Nothing to preview.</source>
        <translation>No hay nada que mostrar.</translation>
    </message>
    <message>
        <source>[Not in lexicon: %1]</source>
        <translation>[No está en el léxico: %1]</translation>
    </message>
    <message>
        <source>Export Reference Grammar</source>
        <translation>Exportar gramática de referencia</translation>
    </message>
    <message>
        <source>Markdown (*.md);;All Files (*)</source>
        <translation>Markdown (*.md);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Could not write to %1.</source>
        <translation>No se ha podido escribir en %1.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::conlang::LanguagesPanel</name>
    <message>
        <source>Which language you are working on</source>
        <translation>La lengua en la que estás trabajando</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lengua</translation>
    </message>
    <message>
        <source>New Language — create a constructed language</source>
        <translation>Lengua nueva: crea una lengua artificial</translation>
    </message>
    <message>
        <source>Derive a daughter language by applying one of this language&apos;s sound-change rulesets to every word</source>
        <translation>Derivar una lengua hija aplicando a cada palabra uno de los conjuntos de cambios fonéticos de esta lengua</translation>
    </message>
    <message>
        <source>Delete the current language</source>
        <translation>Eliminar la lengua actual</translation>
    </message>
    <message>
        <source>No languages yet.</source>
        <translation>Todavía no hay lenguas.</translation>
    </message>
    <message>
        <source>New Language</source>
        <translation>Lengua nueva</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>%1  —  %2 words</source>
        <translation>%1  —  %2 palabras</translation>
    </message>
    <message>
        <source>New Language…</source>
        <translation>Lengua nueva…</translation>
    </message>
    <message>
        <source>Derive Daughter Language…</source>
        <translation>Derivar lengua hija…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Derive Daughter Language</source>
        <translation>Derivar lengua hija</translation>
    </message>
    <message>
        <source>This language has no sound changes yet. Add a sound-change ruleset in the language&apos;s Sound Changes tab first.</source>
        <translation>Esta lengua todavía no tiene cambios fonéticos. Añade primero un conjunto de cambios fonéticos en la pestaña Cambios fonéticos de la lengua.</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>(unnamed ruleset)</source>
        <translation>(conjunto de reglas sin nombre)</translation>
    </message>
    <message>
        <source>Apply which sound-change ruleset?</source>
        <translation>¿Qué conjunto de cambios fonéticos aplicar?</translation>
    </message>
    <message>
        <source>Name for the new language:</source>
        <translation>Nombre de la lengua nueva:</translation>
    </message>
    <message>
        <source>%1 (daughter)</source>
        <translation>%1 (hija)</translation>
    </message>
    <message>
        <source>Delete Language</source>
        <translation>Eliminar lengua</translation>
    </message>
    <message>
        <source>Delete this language? This cannot be redone across a reload.</source>
        <translation>¿Eliminar esta lengua? Tras recargar, no se podrá rehacer.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::editor::DocumentEditor</name>
    <message>
        <source>Document editor</source>
        <translation>Editor de documentos</translation>
    </message>
    <message>
        <source>Select or create a document to start writing.</source>
        <translation>Selecciona o crea un documento para empezar a escribir.</translation>
    </message>
    <message>
        <source>typed here</source>
        <translation>escrito aquí</translation>
    </message>
    <message>
        <source>changed elsewhere</source>
        <translation>cambiado en otro lugar</translation>
    </message>
    <message>
        <source>%1
Ctrl+click to open</source>
        <translation>%1
Ctrl+clic para abrir</translation>
    </message>
    <message>
        <source>Resize Image</source>
        <translation>Cambiar tamaño de la imagen</translation>
    </message>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Keep aspect ratio</source>
        <translation>Mantener proporciones</translation>
    </message>
    <message>
        <source>No spelling suggestions for “%1”</source>
        <translation>No hay sugerencias ortográficas para «%1»</translation>
    </message>
    <message>
        <source>Not in dictionary: “%1”</source>
        <translation>No está en el diccionario: «%1»</translation>
    </message>
    <message>
        <source>Add to Dictionary</source>
        <translation>Añadir al diccionario</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Rewrite with AI…</source>
        <translation>Reescribir con IA…</translation>
    </message>
    <message>
        <source>Ignore “%1”</source>
        <translation>Ignorar «%1»</translation>
    </message>
    <message>
        <source>Ignore all %1 issues</source>
        <translation>Ignorar todos los problemas de %1</translation>
    </message>
    <message>
        <source>Create Entity from Selection</source>
        <translation>Crear entidad a partir de la selección</translation>
    </message>
    <message>
        <source>Link to Existing Entity…</source>
        <translation>Vincular a una entidad existente…</translation>
    </message>
    <message>
        <source>Remove Link</source>
        <translation>Quitar vínculo</translation>
    </message>
    <message>
        <source>Resize Image…</source>
        <translation>Cambiar tamaño de la imagen…</translation>
    </message>
    <message>
        <source>Delete “%1”</source>
        <translation>Eliminar «%1»</translation>
    </message>
    <message>
        <source>Replace with “%1”</source>
        <translation>Sustituir por «%1»</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Página %1</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Cargando…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::editor::DocumentInspector</name>
    <message>
        <source>Show every property as a single line, or open them all again</source>
        <translation>Mostrar cada propiedad en una sola línea, o volver a desplegarlas todas</translation>
    </message>
    <message>
        <source>To Do</source>
        <translation>Por hacer</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Borrador</translation>
    </message>
    <message>
        <source>Revised</source>
        <translation>Revisado</translation>
    </message>
    <message>
        <source>Final</source>
        <translation>Definitivo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Point of view</source>
        <translation>Punto de vista</translation>
    </message>
    <message>
        <source>Unrated</source>
        <translation>Sin valorar</translation>
    </message>
    <message>
        <source>Tension</source>
        <translation>Tensión</translation>
    </message>
    <message>
        <source>Has a scene date</source>
        <translation>Tiene fecha de escena</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Scene date</source>
        <translation>Fecha de la escena</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Palabras</translation>
    </message>
    <message>
        <source> words</source>
        <translation> palabras</translation>
    </message>
    <message>
        <source>No target</source>
        <translation>Sin objetivo</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Objetivo</translation>
    </message>
    <message>
        <source>A short synopsis of this document…</source>
        <translation>Una sinopsis breve de este documento…</translation>
    </message>
    <message>
        <source>Synopsis</source>
        <translation>Sinopsis</translation>
    </message>
    <message>
        <source>%1 words</source>
        <translation>%1 palabras</translation>
    </message>
    <message>
        <source>%1 / %2 words</source>
        <translation>%1 / %2 palabras</translation>
    </message>
    <message>
        <source>%1 %2, %3</source>
        <extracomment>a scene date: day, month name, year</extracomment>
        <translation>%1 de %2 de %3</translation>
    </message>
</context>
<context>
    <name>iw::desktop::editor::FindReplaceBar</name>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Find previous match (Shift+Enter)</source>
        <translation>Buscar la coincidencia anterior (Shift+Enter)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Find next match (Enter)</source>
        <translation>Buscar la coincidencia siguiente (Enter)</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Sustituir por</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sustituir</translation>
    </message>
    <message>
        <source>Replace the current match and find the next</source>
        <translation>Sustituir la coincidencia actual y buscar la siguiente</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Sustituir todo</translation>
    </message>
    <message>
        <source>Replace every match in the document</source>
        <translation>Sustituir todas las coincidencias del documento</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Mayúsculas y minúsculas</translation>
    </message>
    <message>
        <source>Match upper/lower case exactly</source>
        <translation>Distinguir exactamente mayúsculas de minúsculas</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Palabra completa</translation>
    </message>
    <message>
        <source>Match whole words only</source>
        <translation>Solo coincidencias de palabras completas</translation>
    </message>
    <message>
        <source>Regex</source>
        <translation>Regex</translation>
    </message>
    <message>
        <source>Interpret the search as a regular expression; the replacement may use \1, \2, … backreferences</source>
        <translation>Interpretar la búsqueda como expresión regular; la sustitución puede usar las referencias \1, \2, … a los grupos capturados</translation>
    </message>
    <message>
        <source>✕</source>
        <translation>✕</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Cerrar (Esc)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Invalid pattern</source>
        <translation>Patrón no válido</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>No encontrado</translation>
    </message>
    <message>
        <source>Wrapped</source>
        <translation>Vuelta al principio</translation>
    </message>
    <message>
        <source>Replaced %1</source>
        <translation>%1 sustituidas</translation>
    </message>
</context>
<context>
    <name>iw::desktop::editor::FootnotesPanel</name>
    <message>
        <source>Add Footnote</source>
        <translation>Añadir nota al pie</translation>
    </message>
    <message>
        <source>Footnotes</source>
        <translation>Notas al pie</translation>
    </message>
    <message>
        <source>The note&apos;s text.</source>
        <translation>El texto de la nota.</translation>
    </message>
    <message>
        <source>Note text</source>
        <translation>Texto de la nota</translation>
    </message>
    <message>
        <source>Endnote</source>
        <translation>Nota final</translation>
    </message>
    <message>
        <source>Collect this note at the end of the document (an endnote) rather than at the foot of its section.</source>
        <translation>Reunir esta nota al final del documento (nota final) en lugar de al pie de su sección.</translation>
    </message>
    <message>
        <source>Jump to Reference</source>
        <translation>Ir a la referencia</translation>
    </message>
    <message>
        <source>Move the cursor to this note&apos;s reference in the text.</source>
        <translation>Llevar el cursor a la referencia de esta nota en el texto.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(vacía)</translation>
    </message>
    <message>
        <source>(unused) %1</source>
        <translation>(sin usar) %1</translation>
    </message>
    <message>
        <source> [endnote]</source>
        <translation> [nota final]</translation>
    </message>
    <message>
        <source>Footnotes are not available in a screenplay.</source>
        <translation>Las notas al pie no están disponibles en un guion.</translation>
    </message>
    <message>
        <source>Footnotes — %1</source>
        <translation>Notas al pie — %1</translation>
    </message>
    <message>
        <source>Delete Footnote</source>
        <translation>Eliminar nota al pie</translation>
    </message>
    <message>
        <source>Delete this note and remove its references from the text?</source>
        <translation>¿Eliminar esta nota y quitar sus referencias del texto?</translation>
    </message>
</context>
<context>
    <name>iw::desktop::editor::StylePanel</name>
    <message>
        <source>Style issues</source>
        <translation>Problemas de estilo</translation>
    </message>
    <message>
        <source>No visible style issues (some are ignored).</source>
        <translation>No hay problemas de estilo visibles (algunos se ignoran).</translation>
    </message>
    <message>
        <source>No style issues found.</source>
        <translation>No se han encontrado problemas de estilo.</translation>
    </message>
    <message>
        <source>Go to Issue</source>
        <translation>Ir al problema</translation>
    </message>
    <message>
        <source>Copy Description</source>
        <translation>Copiar la descripción</translation>
    </message>
    <message>
        <source>Ignore “%1”</source>
        <translation>Ignorar «%1»</translation>
    </message>
    <message>
        <source>Ignore all %1 issues</source>
        <translation>Ignorar todos los problemas de %1</translation>
    </message>
    <message>
        <source>Stop ignoring style issues</source>
        <translation>Dejar de ignorar los problemas de estilo</translation>
    </message>
</context>
<context>
    <name>iw::desktop::manuscript::BeatSheetPanel</name>
    <message>
        <source>The story-structure template to plot against</source>
        <translation>La plantilla de estructura narrativa con la que se planifica</translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>Estructura</translation>
    </message>
    <message>
        <source>Structure:</source>
        <translation>Estructura:</translation>
    </message>
    <message>
        <source>Beat</source>
        <translation>Momento</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Objetivo</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Escena</translation>
    </message>
    <message>
        <source>Beats</source>
        <translation>Momentos</translation>
    </message>
    <message>
        <source>(no structure)</source>
        <translation>(sin estructura)</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>— unassigned —</source>
        <translation>— sin asignar —</translation>
    </message>
    <message>
        <source>%1 of %2 beats filled</source>
        <translation>%1 de %2 momentos cubiertos</translation>
    </message>
    <message>
        <source>No structure template applied. Choose one above.</source>
        <translation>No se ha aplicado ninguna plantilla de estructura. Elige una arriba.</translation>
    </message>
    <message>
        <source>This scene: %1</source>
        <translation>Esta escena: %1</translation>
    </message>
    <message>
        <source>Select a scene, then assign it to a beat.</source>
        <translation>Selecciona una escena y asígnala a un momento.</translation>
    </message>
    <message>
        <source>Beat Sheet</source>
        <translation>Hoja de momentos</translation>
    </message>
    <message>
        <source>Assign Current Scene</source>
        <translation>Asignar la escena actual</translation>
    </message>
    <message>
        <source>Open Scene</source>
        <translation>Abrir escena</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::manuscript::CorkboardPanel</name>
    <message>
        <source>Index cards for the selected document&apos;s child scenes, showing each one&apos;s title and synopsis; click a card to open it.</source>
        <translation>Fichas de las escenas hijas del documento seleccionado, con el título y la sinopsis de cada una; haz clic en una ficha para abrirla.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::manuscript::PlotThreadsPanel</name>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>New Thread… — create a plot thread or character arc</source>
        <translation>Trama nueva…: crea una trama o un arco de personaje</translation>
    </message>
    <message>
        <source>New Thread</source>
        <translation>Trama nueva</translation>
    </message>
    <message>
        <source>Plot threads</source>
        <translation>Tramas</translation>
    </message>
    <message>
        <source>No plot threads yet.</source>
        <translation>Todavía no hay tramas.</translation>
    </message>
    <message>
        <source>New Thread…</source>
        <translation>Trama nueva…</translation>
    </message>
    <message>
        <source>Threads the selected scene belongs to</source>
        <translation>Tramas a las que pertenece la escena seleccionada</translation>
    </message>
    <message>
        <source>Threads of this scene</source>
        <translation>Tramas de esta escena</translation>
    </message>
    <message>
        <source>(unnamed thread)</source>
        <translation>(trama sin nombre)</translation>
    </message>
    <message>
        <source>%1  (arc: %2)</source>
        <translation>%1  (arco: %2)</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message numerus="yes">
        <source>%n untagged scene(s)</source>
        <translation>
            <numerusform>%n escena sin etiquetar</numerusform>
            <numerusform>%n escenas sin etiquetar</numerusform>
        </translation>
    </message>
    <message>
        <source>All scenes are on a thread</source>
        <translation>Todas las escenas están en una trama</translation>
    </message>
    <message>
        <source>Select a scene to set its threads.</source>
        <translation>Selecciona una escena para asignar sus tramas.</translation>
    </message>
    <message>
        <source>This scene: %1</source>
        <translation>Esta escena: %1</translation>
    </message>
    <message>
        <source>New Plot Thread</source>
        <translation>Trama nueva</translation>
    </message>
    <message>
        <source>Thread name:</source>
        <translation>Nombre de la trama:</translation>
    </message>
    <message>
        <source>Rename Thread</source>
        <translation>Cambiar nombre de la trama</translation>
    </message>
    <message>
        <source>Thread Colour</source>
        <translation>Color de la trama</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>(none — plain plot line)</source>
        <translation>(ninguno: línea argumental simple)</translation>
    </message>
    <message>
        <source>Character Arc</source>
        <translation>Arco de personaje</translation>
    </message>
    <message>
        <source>Belongs to character:</source>
        <translation>Pertenece al personaje:</translation>
    </message>
    <message>
        <source>Delete Thread</source>
        <translation>Eliminar trama</translation>
    </message>
    <message>
        <source>Delete this plot thread? It is removed from every scene tagged with it. This cannot be redone across a reload.</source>
        <translation>¿Eliminar esta trama? Se quita de todas las escenas etiquetadas con ella. Tras recargar, no se podrá rehacer.</translation>
    </message>
    <message>
        <source>Plot Threads</source>
        <translation>Tramas</translation>
    </message>
    <message>
        <source>Open Scene</source>
        <translation>Abrir escena</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Set Colour…</source>
        <translation>Asignar color…</translation>
    </message>
    <message>
        <source>Character Arc…</source>
        <translation>Arco de personaje…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::manuscript::ProjectFindReplaceDialog</name>
    <message>
        <source>Find in Project</source>
        <translation>Buscar en el proyecto</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Sustituir por</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Mayúsculas y minúsculas</translation>
    </message>
    <message>
        <source>Match upper/lower case exactly</source>
        <translation>Distinguir exactamente mayúsculas de minúsculas</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Palabra completa</translation>
    </message>
    <message>
        <source>Match whole words only</source>
        <translation>Solo coincidencias de palabras completas</translation>
    </message>
    <message>
        <source>Regex</source>
        <translation>Regex</translation>
    </message>
    <message>
        <source>Interpret the search as a regular expression; the replacement may use \1, \2, … backreferences</source>
        <translation>Interpretar la búsqueda como expresión regular; la sustitución puede usar las referencias \1, \2, … a los grupos capturados</translation>
    </message>
    <message>
        <source>Whole project</source>
        <translation>Todo el proyecto</translation>
    </message>
    <message>
        <source>Current section and below</source>
        <translation>Sección actual y lo que contiene</translation>
    </message>
    <message>
        <source>Current document</source>
        <translation>Documento actual</translation>
    </message>
    <message>
        <source>Which documents to search</source>
        <translation>En qué documentos buscar</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Ámbito</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Resultados de la búsqueda</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>Replace:</source>
        <translation>Sustituir:</translation>
    </message>
    <message>
        <source>Scope:</source>
        <translation>Ámbito:</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Sustituir todo</translation>
    </message>
    <message numerus="yes">
        <source>%1  (%n match(es))</source>
        <translation>
            <numerusform>%1  (%n coincidencia)</numerusform>
            <numerusform>%1  (%n coincidencias)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>iw::desktop::manuscript::ScreenplayPanel</name>
    <message numerus="yes">
        <source>%n page(s)</source>
        <translation>
            <numerusform>%n página</numerusform>
            <numerusform>%n páginas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n scene(s)</source>
        <translation>
            <numerusform>%n escena</numerusform>
            <numerusform>%n escenas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n speaking character(s)</source>
        <translation>
            <numerusform>%n personaje con diálogo</numerusform>
            <numerusform>%n personajes con diálogo</numerusform>
        </translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Personaje</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Réplicas</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Palabras</translation>
    </message>
    <message>
        <source>Stripboard</source>
        <translation>Plan de rodaje</translation>
    </message>
    <message>
        <source>I/E</source>
        <translation>INT/EXT</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Momento</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>Reparto</translation>
    </message>
    <message>
        <source>Rev. %1</source>
        <translation>Rev. %1</translation>
    </message>
    <message>
        <source>Screenplay preview</source>
        <translation>Vista previa del guion</translation>
    </message>
    <message>
        <source>Open a screenplay — a document whose kind is Screenplay — to see it formatted here, with scene and character reports.</source>
        <translation>Abre un guion (un documento de tipo Guion) para verlo aquí con formato, junto con informes de escenas y personajes.</translation>
    </message>
    <message>
        <source>This screenplay is empty. Type Fountain-formatted text in the editor to see it here.</source>
        <translation>Este guion está vacío. Escribe texto con formato Fountain en el editor para verlo aquí.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::manuscript::VersionHistoryDialog</name>
    <message>
        <source>Version History</source>
        <translation>Historial de versiones</translation>
    </message>
    <message>
        <source>Snapshots</source>
        <translation>Instantáneas</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Cambios</translation>
    </message>
    <message>
        <source>Snapshots (newest first):</source>
        <translation>Instantáneas (las más recientes primero):</translation>
    </message>
    <message>
        <source>Changes from the selected snapshot to the current draft:</source>
        <translation>Cambios desde la instantánea seleccionada hasta el borrador actual:</translation>
    </message>
    <message>
        <source>Snapshot Current…</source>
        <translation>Instantánea del actual…</translation>
    </message>
    <message>
        <source>Restore Selected</source>
        <translation>Restaurar la seleccionada</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Eliminar la seleccionada</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>%1  —  %2</source>
        <translation>%1  —  %2</translation>
    </message>
    <message>
        <source>Select a snapshot to compare it with the current draft.</source>
        <translation>Selecciona una instantánea para compararla con el borrador actual.</translation>
    </message>
    <message>
        <source>%1 line(s) added, %2 removed since this snapshot.</source>
        <translation>%1 línea(s) añadida(s) y %2 quitada(s) desde esta instantánea.</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Instantánea %1</translation>
    </message>
    <message>
        <source>Snapshot Current Draft</source>
        <translation>Instantánea del borrador actual</translation>
    </message>
    <message>
        <source>Name this snapshot:</source>
        <translation>Nombre de esta instantánea:</translation>
    </message>
    <message>
        <source>Restore Snapshot</source>
        <translation>Restaurar instantánea</translation>
    </message>
    <message>
        <source>Restore &quot;%1&quot;? The current draft is snapshotted first, then replaced.</source>
        <translation>¿Restaurar «%1»? Primero se hace una instantánea del borrador actual y después se sustituye.</translation>
    </message>
    <message>
        <source>Delete Snapshot</source>
        <translation>Eliminar instantánea</translation>
    </message>
    <message>
        <source>Delete this snapshot? This cannot be redone across a reload.</source>
        <translation>¿Eliminar esta instantánea? Tras recargar, no se podrá rehacer.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::map::MapPanel</name>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
    <message>
        <source>New Map</source>
        <translation>Mapa nuevo</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>World</source>
        <translation>Mundo</translation>
    </message>
    <message>
        <source>Rename Map</source>
        <translation>Cambiar nombre del mapa</translation>
    </message>
    <message>
        <source>Delete Map</source>
        <translation>Eliminar mapa</translation>
    </message>
    <message>
        <source>Delete the map &quot;%1&quot;?</source>
        <translation>¿Eliminar el mapa «%1»?</translation>
    </message>
    <message>
        <source>Set Image</source>
        <translation>Asignar imagen</translation>
    </message>
    <message>
        <source>Save the project first so the base image can be stored in its assets folder.</source>
        <translation>Guarda primero el proyecto para que la imagen base pueda almacenarse en su carpeta de recursos.</translation>
    </message>
    <message>
        <source>Set Map Image</source>
        <translation>Asignar imagen del mapa</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.gif *.bmp *.webp)</translation>
    </message>
    <message>
        <source>Could not create the assets folder.</source>
        <translation>No se ha podido crear la carpeta de recursos.</translation>
    </message>
    <message>
        <source>Could not copy the image into the project.</source>
        <translation>No se ha podido copiar la imagen en el proyecto.</translation>
    </message>
    <message>
        <source>Map Grid</source>
        <translation>Cuadrícula del mapa</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Cuadrada</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hexagonal</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Number of grid cells across the map&apos;s width</source>
        <translation>Número de casillas de la cuadrícula a lo ancho del mapa</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Columnas</translation>
    </message>
    <message>
        <source>Grid:</source>
        <translation>Cuadrícula:</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Columnas:</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>Viaje</translation>
    </message>
    <message>
        <source>No layers yet</source>
        <translation>Todavía no hay capas</translation>
    </message>
    <message>
        <source>(No layer)</source>
        <translation>(Sin capa)</translation>
    </message>
    <message>
        <source>Add Pin</source>
        <translation>Añadir chincheta</translation>
    </message>
    <message>
        <source>Delete Pin</source>
        <translation>Eliminar chincheta</translation>
    </message>
    <message>
        <source>Edit Pin</source>
        <translation>Editar chincheta</translation>
    </message>
    <message>
        <source>Delete the pin &quot;%1&quot;?</source>
        <translation>¿Eliminar la chincheta «%1»?</translation>
    </message>
    <message>
        <source>(unlabelled)</source>
        <translation>(sin etiqueta)</translation>
    </message>
    <message>
        <source>Edit Pin…</source>
        <translation>Editar chincheta…</translation>
    </message>
    <message>
        <source>Add Region</source>
        <translation>Añadir región</translation>
    </message>
    <message>
        <source>Edit Region</source>
        <translation>Editar región</translation>
    </message>
    <message>
        <source>Delete Region</source>
        <translation>Eliminar región</translation>
    </message>
    <message>
        <source>Delete the region &quot;%1&quot;?</source>
        <translation>¿Eliminar la región «%1»?</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>Reveal to Players</source>
        <translation>Revelar a los jugadores</translation>
    </message>
    <message>
        <source>Hide from Players</source>
        <translation>Ocultar a los jugadores</translation>
    </message>
    <message>
        <source>Edit Region…</source>
        <translation>Editar región…</translation>
    </message>
    <message>
        <source>Open / Go to Link</source>
        <translation>Abrir / ir al vínculo</translation>
    </message>
    <message>
        <source>Add Token</source>
        <translation>Añadir ficha</translation>
    </message>
    <message>
        <source>Edit Token</source>
        <translation>Editar ficha</translation>
    </message>
    <message>
        <source>Move Token</source>
        <translation>Mover ficha</translation>
    </message>
    <message>
        <source>Delete Token</source>
        <translation>Eliminar ficha</translation>
    </message>
    <message>
        <source>Delete this token?</source>
        <translation>¿Eliminar esta ficha?</translation>
    </message>
    <message>
        <source>Edit Token…</source>
        <translation>Editar ficha…</translation>
    </message>
    <message>
        <source>Open Linked Entity</source>
        <translation>Abrir la entidad vinculada</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Ficha</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Colour…</source>
        <translation>Color…</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Token Colour</source>
        <translation>Color de la ficha</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>Entidad</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Etiqueta:</translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>Entity:</source>
        <translation>Entidad:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::map::MapPinDialog</name>
    <message>
        <source>Pin</source>
        <translation>Chincheta</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Etiqueta:</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Nota:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::map::MapRegionDialog</name>
    <message>
        <source>(none)</source>
        <translation>(ninguno)</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Región</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Sub-map</source>
        <translation>Submapa</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>Capa</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Etiqueta:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Lugar:</translation>
    </message>
    <message>
        <source>Sub-map:</source>
        <translation>Submapa:</translation>
    </message>
    <message>
        <source>Layer:</source>
        <translation>Capa:</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
</context>
<context>
    <name>iw::desktop::map::MapTravelDialog</name>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>Travel &amp; Routes</source>
        <translation>Viajes y rutas</translation>
    </message>
    <message>
        <source>Travel speed</source>
        <translation>Velocidad de viaje</translation>
    </message>
    <message>
        <source>Distance unit</source>
        <translation>Unidad de distancia</translation>
    </message>
    <message>
        <source>Changing between known units (km, m, miles, leagues, nautical miles, yards, feet) converts the speed, the map width and the routes.</source>
        <translation>Cambiar entre unidades conocidas (km, m, millas, leguas, millas náuticas, yardas, pies) convierte la velocidad, el ancho del mapa y las rutas.</translation>
    </message>
    <message>
        <source>Map width</source>
        <translation>Ancho del mapa</translation>
    </message>
    <message>
        <source>Real distance spanning the map image&apos;s full width, used by the ruler tool (0 = unset)</source>
        <translation>Distancia real que abarca todo el ancho de la imagen del mapa, usada por la regla (0 = sin definir)</translation>
    </message>
    <message>
        <source>Travel speed (units/hour):</source>
        <translation>Velocidad de viaje (unidades/hora):</translation>
    </message>
    <message>
        <source>Distance unit:</source>
        <translation>Unidad de distancia:</translation>
    </message>
    <message>
        <source>Map width (distance across image):</source>
        <translation>Ancho del mapa (distancia a lo ancho de la imagen):</translation>
    </message>
    <message>
        <source>Routes (distance between two locations):</source>
        <translation>Rutas (distancia entre dos lugares):</translation>
    </message>
    <message>
        <source>Routes</source>
        <translation>Rutas</translation>
    </message>
    <message>
        <source>Add Route…</source>
        <translation>Añadir ruta…</translation>
    </message>
    <message>
        <source>Remove Route</source>
        <translation>Quitar ruta</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(desconocido)</translation>
    </message>
    <message>
        <source>%1 → %2  (%3 %4)</source>
        <translation>%1 → %2  (%3 %4)</translation>
    </message>
    <message>
        <source>Add Route</source>
        <translation>Añadir ruta</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Hasta</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Hasta:</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Distancia:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::map::MapView</name>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
    <message>
        <source>Set the map width in “Travel…” to measure</source>
        <translation>Indica el ancho del mapa en «Viaje…» para medir</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 d %2 h</source>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>No map selected.</source>
        <translation>No hay ningún mapa seleccionado.</translation>
    </message>
    <message>
        <source>No base image.
Use “Set Image…”.</source>
        <translation>No hay imagen base.
Usa «Asignar imagen…».</translation>
    </message>
    <message>
        <source>Click a start point, then an end point, to measure</source>
        <translation>Haz clic en un punto de inicio y después en un punto final para medir</translation>
    </message>
    <message>
        <source>Click to add points · Enter to finish · Backspace to undo · Esc to cancel</source>
        <translation>Clic para añadir puntos · Intro para terminar · Retroceso para deshacer · Esc para cancelar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::media::AnnotationView</name>
    <message>
        <source>Picture</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Delete Annotation</source>
        <translation>Eliminar anotación</translation>
    </message>
</context>
<context>
    <name>iw::desktop::media::MediaGalleryPanel</name>
    <message>
        <source>Import… — import images, audio, and video into the gallery</source>
        <translation>Importar…: importa imágenes, audio y vídeo a la galería</translation>
    </message>
    <message>
        <source>Import media</source>
        <translation>Importar multimedia</translation>
    </message>
    <message>
        <source>Show only one kind of media</source>
        <translation>Mostrar solo un tipo de multimedia</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Todos los tipos</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>Search media…</source>
        <translation>Buscar multimedia…</translation>
    </message>
    <message>
        <source>Search media</source>
        <translation>Buscar multimedia</translation>
    </message>
    <message>
        <source>Drag an image into your document, or double-click to preview</source>
        <translation>Arrastra una imagen a tu documento o haz doble clic para previsualizarla</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Multimedia</translation>
    </message>
    <message>
        <source>No media yet. Import images, audio, and video to use across your project.</source>
        <translation>Todavía no hay multimedia. Importa imágenes, audio y vídeo para usarlos en todo el proyecto.</translation>
    </message>
    <message>
        <source>Import media…</source>
        <translation>Importar multimedia…</translation>
    </message>
    <message>
        <source>Import Media</source>
        <translation>Importar multimedia</translation>
    </message>
    <message>
        <source>Save the project first so media can be stored in its assets folder.</source>
        <translation>Guarda primero el proyecto para que los archivos multimedia puedan almacenarse en su carpeta de recursos.</translation>
    </message>
    <message>
        <source>Rename Media</source>
        <translation>Cambiar nombre del archivo multimedia</translation>
    </message>
    <message>
        <source>Caption:</source>
        <translation>Pie:</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::media::MediaViewer</name>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rectángulo</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Elipse</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Flecha</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Reset Crop</source>
        <translation>Restablecer recorte</translation>
    </message>
    <message>
        <source>Remove the crop and show the whole image</source>
        <translation>Quitar el recorte y mostrar la imagen completa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Open Externally</source>
        <translation>Abrir externamente</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Select a media item to preview it.</source>
        <translation>Selecciona un elemento multimedia para previsualizarlo.</translation>
    </message>
    <message>
        <source>The media file could not be found.</source>
        <translation>No se ha encontrado el archivo multimedia.</translation>
    </message>
    <message>
        <source>Loading the picture…</source>
        <translation>Cargando la imagen…</translation>
    </message>
    <message>
        <source>No in-app preview for this file.
%1</source>
        <translation>No hay vista previa integrada para este archivo.
%1</translation>
    </message>
    <message>
        <source>Text Annotation</source>
        <translation>Anotación de texto</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Texto:</translation>
    </message>
    <message>
        <source>Annotation Colour</source>
        <translation>Color de la anotación</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>The media file could not be read. It may be damaged, incomplete, or saved in a format this system cannot decode.
%1</source>
        <translation>No se ha podido leer el archivo multimedia. Puede estar dañado, incompleto o guardado en un formato que este sistema no puede descodificar.
%1</translation>
    </message>
</context>
<context>
    <name>iw::desktop::media::PdfViewerPanel</name>
    <message>
        <source>No PDF open</source>
        <translation>No hay ningún PDF abierto</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>Ajustar al ancho</translation>
    </message>
    <message>
        <source>Capture a quote from this page as a note</source>
        <translation>Capturar una cita de esta página como nota</translation>
    </message>
    <message>
        <source>PDF pages</source>
        <translation>Páginas del PDF</translation>
    </message>
    <message>
        <source>Could not open PDF: %1</source>
        <translation>No se ha podido abrir el PDF: %1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Capture Quote</source>
        <translation>Capturar cita</translation>
    </message>
    <message>
        <source>Select the quote from page %1 (or edit the text), then choose Capture.</source>
        <translation>Selecciona la cita de la página %1 (o edita el texto) y elige Capturar.</translation>
    </message>
    <message>
        <source>Page text</source>
        <translation>Texto de la página</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Capturar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::planning::AgendaPanel</name>
    <message>
        <source>Agenda</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>Nothing due — you&apos;re all caught up.</source>
        <translation>Nada pendiente: estás al día.</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Vencidas</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Esta semana</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Más adelante</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Eliminar tarea</translation>
    </message>
    <message>
        <source>Delete this task? This cannot be redone across a reload.</source>
        <translation>¿Eliminar esta tarea? Tras recargar, no se podrá rehacer.</translation>
    </message>
    <message>
        <source>Edit Task…</source>
        <translation>Editar tarea…</translation>
    </message>
    <message>
        <source>Go to Linked Object</source>
        <translation>Ir al objeto vinculado</translation>
    </message>
</context>
<context>
    <name>iw::desktop::planning::GoalsPanel</name>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source> words/day</source>
        <translation> palabras/día</translation>
    </message>
    <message>
        <source>Words you aim to write each day (0 = no daily goal).</source>
        <translation>Palabras que te propones escribir cada día (0 = sin objetivo diario).</translation>
    </message>
    <message>
        <source>Daily goal</source>
        <translation>Objetivo diario</translation>
    </message>
    <message>
        <source> words</source>
        <translation> palabras</translation>
    </message>
    <message>
        <source>Total word count you are aiming for (0 = no manuscript goal).</source>
        <translation>Número total de palabras al que aspiras (0 = sin objetivo de manuscrito).</translation>
    </message>
    <message>
        <source>Manuscript goal</source>
        <translation>Objetivo del manuscrito</translation>
    </message>
    <message>
        <source>Track a target completion date and whether you are on pace to meet it.</source>
        <translation>Seguir una fecha objetivo de finalización y si llevas el ritmo para cumplirla.</translation>
    </message>
    <message>
        <source>Track a deadline</source>
        <translation>Seguir una fecha límite</translation>
    </message>
    <message>
        <source>The date you want to finish the manuscript by.</source>
        <translation>La fecha en la que quieres terminar el manuscrito.</translation>
    </message>
    <message>
        <source>Deadline</source>
        <translation>Fecha límite</translation>
    </message>
    <message>
        <source>Your average words per day over recent writing sessions.</source>
        <translation>Tu media de palabras por día en las sesiones de escritura recientes.</translation>
    </message>
    <message>
        <source>Estimated finish date at your recent pace, given the manuscript goal.</source>
        <translation>Fecha de finalización estimada a tu ritmo reciente, según el objetivo del manuscrito.</translation>
    </message>
    <message>
        <source>Whether your recent pace is on track to hit the deadline.</source>
        <translation>Si tu ritmo reciente basta para llegar a la fecha límite.</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Manuscript</source>
        <translation>Manuscrito</translation>
    </message>
    <message>
        <source>Recent pace</source>
        <translation>Ritmo reciente</translation>
    </message>
    <message>
        <source>Projected finish</source>
        <translation>Final previsto</translation>
    </message>
    <message>
        <source>Targets</source>
        <translation>Objetivos</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>%1 / %2 words — reached</source>
        <translation>%1 / %2 palabras: alcanzado</translation>
    </message>
    <message>
        <source>%1 / %2 words</source>
        <translation>%1 / %2 palabras</translation>
    </message>
    <message>
        <source>No daily target</source>
        <translation>Sin objetivo diario</translation>
    </message>
    <message>
        <source>No manuscript target</source>
        <translation>Sin objetivo de manuscrito</translation>
    </message>
    <message>
        <source>%1 words/day</source>
        <translation>%1 palabras/día</translation>
    </message>
    <message>
        <source>Set a manuscript target</source>
        <translation>Fija un objetivo para el manuscrito</translation>
    </message>
    <message>
        <source>Target reached</source>
        <translation>Objetivo alcanzado</translation>
    </message>
    <message>
        <source>Not enough recent writing</source>
        <translation>No hay suficiente escritura reciente</translation>
    </message>
    <message>
        <source>No deadline</source>
        <translation>Sin fecha límite</translation>
    </message>
    <message>
        <source>On track for %1</source>
        <translation>Vas bien para el %1</translation>
    </message>
    <message>
        <source>Behind — need %1 words/day</source>
        <translation>Con retraso: necesitas %1 palabras/día</translation>
    </message>
</context>
<context>
    <name>iw::desktop::planning::KanbanBoard</name>
    <message>
        <source>Choose which task board to show</source>
        <translation>Elige qué tablero de tareas se muestra</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Tablero</translation>
    </message>
    <message>
        <source>Board:</source>
        <translation>Tablero:</translation>
    </message>
    <message>
        <source>Due %1</source>
        <translation>Vence el %1</translation>
    </message>
    <message>
        <source>%1  (%2)</source>
        <translation>%1  (%2)</translation>
    </message>
    <message>
        <source>Drag to reorder or move between columns; double-click or right-click a card to edit</source>
        <translation>Arrastra para reordenar o mover entre columnas; haz doble clic o clic derecho en una tarjeta para editarla</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Columna %1</translation>
    </message>
    <message>
        <source>Add card…</source>
        <translation>Añadir tarjeta…</translation>
    </message>
    <message>
        <source>Type a title and press Enter to add a card</source>
        <translation>Escribe un título y pulsa Intro para añadir una tarjeta</translation>
    </message>
    <message>
        <source>Add card to %1</source>
        <translation>Añadir tarjeta a %1</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Eliminar tarea</translation>
    </message>
    <message>
        <source>Delete the task &quot;%1&quot;?</source>
        <translation>¿Eliminar la tarea «%1»?</translation>
    </message>
    <message>
        <source>Edit Task…</source>
        <translation>Editar tarea…</translation>
    </message>
    <message>
        <source>Move to</source>
        <translation>Mover a</translation>
    </message>
    <message>
        <source>New Card…</source>
        <translation>Tarjeta nueva…</translation>
    </message>
    <message>
        <source>New Card</source>
        <translation>Tarjeta nueva</translation>
    </message>
    <message>
        <source>Card title:</source>
        <translation>Título de la tarjeta:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::planning::SprintPanel</name>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>How long the writing sprint runs.</source>
        <translation>Cuánto dura el sprint de escritura.</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>No goal</source>
        <translation>Sin objetivo</translation>
    </message>
    <message>
        <source> words</source>
        <translation> palabras</translation>
    </message>
    <message>
        <source>Optional word target to reach during the sprint (0 = no goal).</source>
        <translation>Objetivo de palabras opcional para el sprint (0 = sin objetivo).</translation>
    </message>
    <message>
        <source>Word goal</source>
        <translation>Objetivo de palabras</translation>
    </message>
    <message>
        <source>Time remaining in the current sprint.</source>
        <translation>Tiempo restante del sprint actual.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Empezar</translation>
    </message>
    <message>
        <source>Start the sprint, or stop it early.</source>
        <translation>Empezar el sprint o detenerlo antes de tiempo.</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Words written so far this sprint, and progress toward the goal.</source>
        <translation>Palabras escritas hasta ahora en este sprint y progreso hacia el objetivo.</translation>
    </message>
    <message>
        <source>%1:%2</source>
        <translation>%1:%2</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>%1 words written</source>
        <translation>%1 palabras escritas</translation>
    </message>
    <message>
        <source> of %1</source>
        <translation> de %1</translation>
    </message>
    <message>
        <source>Sprint over: %1 words in %2 (%3 wpm).</source>
        <translation>Sprint terminado: %1 palabras en %2 (%3 ppm).</translation>
    </message>
    <message>
        <source> Goal not reached.</source>
        <translation> Objetivo no alcanzado.</translation>
    </message>
    <message>
        <source> Goal met!</source>
        <translation> ¡Objetivo cumplido!</translation>
    </message>
</context>
<context>
    <name>iw::desktop::planning::SubmissionsPanel</name>
    <message>
        <source>New submission (agent / publisher / contest)…</source>
        <translation>Envío nuevo (agente / editorial / concurso)…</translation>
    </message>
    <message>
        <source>New submission</source>
        <translation>Envío nuevo</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>Obra</translation>
    </message>
    <message>
        <source>Sent to</source>
        <translation>Enviado a</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Submitted</source>
        <translation>Enviado</translation>
    </message>
    <message>
        <source>Response due</source>
        <translation>Respuesta prevista</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Fase</translation>
    </message>
    <message>
        <source>Submissions</source>
        <translation>Envíos</translation>
    </message>
    <message>
        <source>Agent</source>
        <translation>Agente</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Editorial</translation>
    </message>
    <message>
        <source>Magazine</source>
        <translation>Revista</translation>
    </message>
    <message>
        <source>Contest</source>
        <translation>Concurso</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Delete Submission</source>
        <translation>Eliminar envío</translation>
    </message>
    <message>
        <source>Delete this submission? This cannot be redone across a reload.</source>
        <translation>¿Eliminar este envío? Tras recargar, no se podrá rehacer.</translation>
    </message>
    <message>
        <source>Edit Submission…</source>
        <translation>Editar envío…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::planning::TaskEditorDialog</name>
    <message>
        <source>Edit Task</source>
        <translation>Editar tarea</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Details (optional)</source>
        <translation>Detalles (opcional)</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Completada</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Tablero</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Urgent</source>
        <translation>Urgente</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Prioridad</translation>
    </message>
    <message>
        <source>Has due date</source>
        <translation>Tiene fecha de vencimiento</translation>
    </message>
    <message>
        <source>Due date</source>
        <translation>Fecha de vencimiento</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Vence</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Relacionada con</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(ninguno)</translation>
    </message>
    <message>
        <source>Submission (leave blank for an ordinary task)</source>
        <translation>Envío (déjalo en blanco para una tarea normal)</translation>
    </message>
    <message>
        <source>Agent / publisher / contest name</source>
        <translation>Nombre del agente / editorial / concurso</translation>
    </message>
    <message>
        <source>Sent to</source>
        <translation>Enviado a</translation>
    </message>
    <message>
        <source>Agent</source>
        <translation>Agente</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Editorial</translation>
    </message>
    <message>
        <source>Magazine</source>
        <translation>Revista</translation>
    </message>
    <message>
        <source>Contest</source>
        <translation>Concurso</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Recipient type</source>
        <translation>Tipo de destinatario</translation>
    </message>
    <message>
        <source>Has submitted date</source>
        <translation>Tiene fecha de envío</translation>
    </message>
    <message>
        <source>Submitted date</source>
        <translation>Fecha de envío</translation>
    </message>
    <message>
        <source>Submitted</source>
        <translation>Enviado</translation>
    </message>
    <message>
        <source>Response, terms, reading fee…</source>
        <translation>Respuesta, condiciones, tarifa de lectura…</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
</context>
<context>
    <name>iw::desktop::planning::TaskListPanel</name>
    <message>
        <source>New task…</source>
        <translation>Tarea nueva…</translation>
    </message>
    <message>
        <source>New task</source>
        <translation>Tarea nueva</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Eliminar tarea</translation>
    </message>
    <message>
        <source>Delete this task? This cannot be redone across a reload.</source>
        <translation>¿Eliminar esta tarea? Tras recargar, no se podrá rehacer.</translation>
    </message>
    <message>
        <source>Edit Task…</source>
        <translation>Editar tarea…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::project::ExportManuscriptDialog</name>
    <message>
        <source>Export Manuscript</source>
        <translation>Exportar manuscrito</translation>
    </message>
    <message>
        <source>Manuscript</source>
        <translation>Manuscrito</translation>
    </message>
    <message>
        <source>World Bible (Codex)</source>
        <translation>Biblia del mundo (códice)</translation>
    </message>
    <message>
        <source>Manuscript + World Bible</source>
        <translation>Manuscrito + biblia del mundo</translation>
    </message>
    <message>
        <source>Markdown (.md)</source>
        <translation>Markdown (.md)</translation>
    </message>
    <message>
        <source>HTML (.html)</source>
        <translation>HTML (.html)</translation>
    </message>
    <message>
        <source>PDF (.pdf)</source>
        <translation>PDF (.pdf)</translation>
    </message>
    <message>
        <source>Word (.docx)</source>
        <translation>Word (.docx)</translation>
    </message>
    <message>
        <source>EPUB (.epub)</source>
        <translation>EPUB (.epub)</translation>
    </message>
    <message>
        <source>Standard Manuscript (.rtf)</source>
        <translation>Manuscrito estándar (.rtf)</translation>
    </message>
    <message>
        <source>Everyone (full manuscript)</source>
        <translation>Todos (manuscrito completo)</translation>
    </message>
    <message>
        <source>Whole manuscript</source>
        <translation>Manuscrito completo</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Include synopses</source>
        <translation>Incluir sinopsis</translation>
    </message>
    <message>
        <source>Address, email, phone (one per line)</source>
        <translation>Dirección, correo electrónico, teléfono (uno por línea)</translation>
    </message>
    <message>
        <source>Byline (defaults to your name)</source>
        <translation>Firma (por defecto, tu nombre)</translation>
    </message>
    <message>
        <source>Manuscript title page</source>
        <translation>Portada del manuscrito</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Contact:</source>
        <translation>Contacto:</translation>
    </message>
    <message>
        <source>Pen name:</source>
        <translation>Seudónimo:</translation>
    </message>
    <message>
        <source>Which part of the manuscript to export: the whole thing, or one document and everything nested under it. Use this to export a single book or chapter.</source>
        <translation>Qué parte del manuscrito exportar: todo, o un documento con todo lo que contiene. Úsalo para exportar un solo libro o capítulo.</translation>
    </message>
    <message>
        <source>Removes what this audience may not see. It does not narrow the export on its own: anything you have not restricted is visible to everyone, so it is always included. To export one part, use Part above.</source>
        <translation>Quita lo que este público no puede ver. Por sí solo no acota la exportación: todo lo que no hayas restringido es visible para todos, así que siempre se incluye. Para exportar una parte, usa Parte, arriba.</translation>
    </message>
    <message>
        <source>Include:</source>
        <translation>Incluir:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>Part:</source>
        <translation>Parte:</translation>
    </message>
    <message>
        <source>Export for:</source>
        <translation>Exportar para:</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::project::ExternalChanges</name>
    <message>
        <source>External changes — Review…</source>
        <translation>Cambios externos: revisar…</translation>
    </message>
    <message>
        <source>The project changed on disk outside Inkwarden. Click to review and resolve.</source>
        <translation>El proyecto ha cambiado en el disco fuera de Inkwarden. Haz clic para revisarlo y resolverlo.</translation>
    </message>
    <message>
        <source>Updated with external changes.</source>
        <translation>Actualizado con los cambios externos.</translation>
    </message>
    <message>
        <source>Merged external changes into the project.</source>
        <translation>Se han combinado los cambios externos en el proyecto.</translation>
    </message>
    <message>
        <source>External Changes</source>
        <translation>Cambios externos</translation>
    </message>
    <message>
        <source>Another program changed what you were also changing here, in: %1.

Nothing was dropped: where both changed the same passage, both versions are in the text, marked “your version” and “the version saved by another program”; something the other program deleted is kept with your changes. Keep what you want and remove the rest.</source>
        <translation>Otro programa ha cambiado lo mismo que estabas cambiando aquí, en: %1.

No se ha perdido nada: donde ambos cambiaron el mismo pasaje, las dos versiones están en el texto, marcadas como «tu versión» y «la versión guardada por otro programa»; lo que el otro programa eliminó se conserva con tus cambios. Quédate con lo que quieras y quita el resto.</translation>
    </message>
    <message>
        <source>Changes were made to this project outside this window — for example by Claude through the MCP server, a co-author, or a sync client — that conflict with unsaved edits here.

Review them now?</source>
        <translation>Se han hecho cambios en este proyecto fuera de esta ventana (por ejemplo, Claude a través del servidor MCP, un coautor o un cliente de sincronización) que entran en conflicto con ediciones sin guardar de aquí.

¿Revisarlos ahora?</translation>
    </message>
    <message>
        <source>Save the project first, then Inkwarden can check whether anything on disk changed outside the app.</source>
        <translation>Guarda primero el proyecto; así Inkwarden podrá comprobar si algo ha cambiado en el disco fuera de la aplicación.</translation>
    </message>
    <message>
        <source>No external changes — the project on disk matches what you have open.</source>
        <translation>No hay cambios externos: el proyecto en el disco coincide con lo que tienes abierto.</translation>
    </message>
    <message numerus="yes">
        <source>%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync client). Save or reopen the project to use the updated assets.</source>
        <translation>
            <numerusform>%n archivo multimedia del proyecto ha cambiado en el disco (añadido, sustituido o quitado por un coautor o un cliente de sincronización). Guarda o vuelve a abrir el proyecto para usar los recursos actualizados.</numerusform>
            <numerusform>%n archivos multimedia del proyecto han cambiado en el disco (añadidos, sustituidos o quitados por un coautor o un cliente de sincronización). Guarda o vuelve a abrir el proyecto para usar los recursos actualizados.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync client). Reload the project to use them?</source>
        <translation>
            <numerusform>%n archivo multimedia del proyecto ha cambiado en el disco (añadido, sustituido o quitado por un coautor o un cliente de sincronización). ¿Recargar el proyecto para usarlo?</numerusform>
            <numerusform>%n archivos multimedia del proyecto han cambiado en el disco (añadidos, sustituidos o quitados por un coautor o un cliente de sincronización). ¿Recargar el proyecto para usarlos?</numerusform>
        </translation>
    </message>
    <message>
        <source>Reloaded the project with the updated media files.</source>
        <translation>Se ha recargado el proyecto con los archivos multimedia actualizados.</translation>
    </message>
    <message numerus="yes">
        <source>%n project file(s) changed outside Inkwarden since you opened it, and you have no unsaved edits here. Load the on-disk version now?</source>
        <translation>
            <numerusform>%n archivo del proyecto ha cambiado fuera de Inkwarden desde que lo abriste, y no tienes ediciones sin guardar aquí. ¿Cargar ahora la versión del disco?</numerusform>
            <numerusform>%n archivos del proyecto han cambiado fuera de Inkwarden desde que lo abriste, y no tienes ediciones sin guardar aquí. ¿Cargar ahora la versión del disco?</numerusform>
        </translation>
    </message>
    <message>
        <source>Loaded the on-disk version of the project.</source>
        <translation>Se ha cargado la versión del proyecto que hay en el disco.</translation>
    </message>
    <message numerus="yes">
        <source>%n project file(s) changed outside Inkwarden since you opened it.</source>
        <translation>
            <numerusform>%n archivo del proyecto ha cambiado fuera de Inkwarden desde que lo abriste.</numerusform>
            <numerusform>%n archivos del proyecto han cambiado fuera de Inkwarden desde que lo abriste.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reopen the project to load the on-disk version, or save to keep yours. (This is a read-only heads-up so a sync client or co-author&apos;s changes don&apos;t surprise you.)</source>
        <translation>Vuelve a abrir el proyecto para cargar la versión del disco, o guarda para conservar la tuya. (Es solo un aviso, para que los cambios de un cliente de sincronización o de un coautor no te pillen por sorpresa).</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) changed outside Inkwarden and can be merged with your unsaved edits here. Merge and reload now? Your current project is backed up first.</source>
        <translation>
            <numerusform>%n archivo ha cambiado fuera de Inkwarden y se puede combinar con tus ediciones sin guardar de aquí. ¿Combinar y recargar ahora? Antes se hace una copia de seguridad del proyecto actual.</numerusform>
            <numerusform>%n archivos han cambiado fuera de Inkwarden y se pueden combinar con tus ediciones sin guardar de aquí. ¿Combinar y recargar ahora? Antes se hace una copia de seguridad del proyecto actual.</numerusform>
        </translation>
    </message>
    <message>
        <source>The changes could not be merged, so nothing was reloaded and your unsaved edits are still open here. %1</source>
        <translation>No se han podido combinar los cambios, así que no se ha recargado nada y tus ediciones sin guardar siguen abiertas aquí. %1</translation>
    </message>
    <message>
        <source>The project changed outside Inkwarden since you opened it.</source>
        <translation>El proyecto ha cambiado fuera de Inkwarden desde que lo abriste.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them conflict with unsaved edits here and can&apos;t be merged automatically. Take the on-disk version (discarding your unsaved edits), or keep yours (your next save overwrites the on-disk changes)?</source>
        <translation>
            <numerusform>%n de ellos entra en conflicto con ediciones sin guardar de aquí y no se puede combinar automáticamente. ¿Tomar la versión del disco (descartando tus ediciones sin guardar) o conservar la tuya (al guardar, sobrescribirás los cambios del disco)?</numerusform>
            <numerusform>%n de ellos entran en conflicto con ediciones sin guardar de aquí y no se pueden combinar automáticamente. ¿Tomar la versión del disco (descartando tus ediciones sin guardar) o conservar la tuya (al guardar, sobrescribirás los cambios del disco)?</numerusform>
        </translation>
    </message>
    <message>
        <source>Take On-Disk Version</source>
        <translation>Tomar la versión del disco</translation>
    </message>
    <message>
        <source>Keep My Version</source>
        <translation>Conservar mi versión</translation>
    </message>
    <message>
        <source>Keeping your version — your next save will overwrite the on-disk changes.</source>
        <translation>Se conserva tu versión: al guardar, sobrescribirás los cambios del disco.</translation>
    </message>
    <message>
        <source>The project could not be backed up, so the resolution was not written. Your unsaved edits are still open here.</source>
        <translation>No se ha podido hacer una copia de seguridad del proyecto, así que no se ha escrito la resolución. Tus ediciones sin guardar siguen abiertas aquí.</translation>
    </message>
    <message>
        <source>Resolved external changes and reloaded the project.</source>
        <translation>Se han resuelto los cambios externos y se ha recargado el proyecto.</translation>
    </message>
    <message>
        <source>Some files the resolution removes could not be deleted from the project folder, so what they hold is still part of the project.</source>
        <translation>Algunos archivos que la resolución quita no se han podido eliminar de la carpeta del proyecto, así que lo que contienen sigue formando parte del proyecto.</translation>
    </message>
    <message>
        <source>The project changed on disk again while you were choosing, so nothing was written. Review the new changes.</source>
        <translation>El proyecto ha vuelto a cambiar en el disco mientras elegías, así que no se ha escrito nada. Revisa los cambios nuevos.</translation>
    </message>
    <message>
        <source>The resolved files could not be written; nothing was changed. Your project was backed up first.</source>
        <translation>No se han podido escribir los archivos resueltos; no se ha cambiado nada. Antes se hizo una copia de seguridad del proyecto.</translation>
    </message>
    <message>
        <source>The resolution was written to the project folder, but the project could not be reloaded from it: %1</source>
        <translation>La resolución se ha escrito en la carpeta del proyecto, pero no se ha podido recargar el proyecto desde ella: %1</translation>
    </message>
</context>
<context>
    <name>iw::desktop::project::ExternalChangesDialog</name>
    <message>
        <source>Resolve External Changes</source>
        <translation>Resolver cambios externos</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) changed both on disk and in this window over the same lines and can&apos;t be merged automatically. Choose which version to keep for each.</source>
        <translation>
            <numerusform>%n archivo ha cambiado a la vez en el disco y en esta ventana en las mismas líneas y no se puede combinar automáticamente. Elige qué versión conservar.</numerusform>
            <numerusform>%n archivos han cambiado a la vez en el disco y en esta ventana en las mismas líneas y no se pueden combinar automáticamente. Elige qué versión conservar en cada uno.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other external change(s) will be merged in automatically.</source>
        <translation>
            <numerusform>%n cambio externo más se combinará automáticamente.</numerusform>
            <numerusform>%n cambios externos más se combinarán automáticamente.</numerusform>
        </translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Conflicting files</source>
        <translation>Archivos en conflicto</translation>
    </message>
    <message>
        <source>Keep my version (delete the file)</source>
        <translation>Conservar mi versión (eliminar el archivo)</translation>
    </message>
    <message>
        <source>Keep my version</source>
        <translation>Conservar mi versión</translation>
    </message>
    <message>
        <source>Take on-disk version (delete the file)</source>
        <translation>Tomar la versión del disco (eliminar el archivo)</translation>
    </message>
    <message>
        <source>Take on-disk version</source>
        <translation>Tomar la versión del disco</translation>
    </message>
    <message>
        <source>Resolution for %1</source>
        <translation>Resolución para %1</translation>
    </message>
    <message>
        <source>Differences for the selected file — your version in red (−), the on-disk version in green (+):</source>
        <translation>Diferencias del archivo seleccionado: tu versión en rojo (−), la versión del disco en verde (+):</translation>
    </message>
    <message>
        <source>Differences</source>
        <translation>Diferencias</translation>
    </message>
    <message>
        <source>Keep All Mine</source>
        <translation>Conservar todas las mías</translation>
    </message>
    <message>
        <source>Take All On-Disk</source>
        <translation>Tomar todas las del disco</translation>
    </message>
    <message>
        <source>Apply Resolution</source>
        <translation>Aplicar resolución</translation>
    </message>
</context>
<context>
    <name>iw::desktop::project::LibrariesDialog</name>
    <message>
        <source>Mounted Libraries</source>
        <translation>Bibliotecas montadas</translation>
    </message>
    <message>
        <source>Mounted libraries</source>
        <translation>Bibliotecas montadas</translation>
    </message>
    <message>
        <source>Mount Library…</source>
        <translation>Montar biblioteca…</translation>
    </message>
    <message>
        <source>Unmount</source>
        <translation>Desmontar</translation>
    </message>
    <message>
        <source>Toggle Read/Write</source>
        <translation>Alternar lectura/escritura</translation>
    </message>
    <message>
        <source>%1 — %2  [%3]</source>
        <translation>%1 — %2  [%3]</translation>
    </message>
    <message>
        <source>read/write</source>
        <translation>lectura/escritura</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>solo lectura</translation>
    </message>
    <message>
        <source>Choose a Library Folder</source>
        <translation>Elige una carpeta de biblioteca</translation>
    </message>
    <message>
        <source>Mount Library</source>
        <translation>Montar biblioteca</translation>
    </message>
    <message>
        <source>Library name:</source>
        <translation>Nombre de la biblioteca:</translation>
    </message>
    <message>
        <source>Allow this project to write into the library?
Choose No to mount it read-only.</source>
        <translation>¿Permitir que este proyecto escriba en la biblioteca?
Elige No para montarla en solo lectura.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::project::ManageAudiencesDialog</name>
    <message>
        <source>Manage Audiences</source>
        <translation>Gestionar públicos</translation>
    </message>
    <message>
        <source>Audiences are the readerships you can hide or show content for.</source>
        <translation>Los públicos son los grupos de lectores para los que puedes ocultar o mostrar contenido.</translation>
    </message>
    <message>
        <source>Audiences</source>
        <translation>Públicos</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Añadir…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>New content starts visible to:</source>
        <translation>El contenido nuevo empieza visible para:</translation>
    </message>
    <message>
        <source>Apply to All Existing Content…</source>
        <translation>Aplicar a todo el contenido existente…</translation>
    </message>
    <message>
        <source>Anything you leave unrestricted is visible to everyone, so it appears in every export. Pick a default here — say “Author” — and new content starts restricted to it; you then promote the parts a reader should see. Use the button to apply that to content you have already written.</source>
        <translation>Todo lo que dejes sin restringir es visible para todos, así que aparece en todas las exportaciones. Elige aquí un valor predeterminado (por ejemplo, «Autor») y el contenido nuevo empezará restringido a él; después amplías las partes que un lector debe ver. Usa el botón para aplicarlo al contenido que ya has escrito.</translation>
    </message>
    <message>
        <source>Everyone (no restriction)</source>
        <translation>Todos (sin restricción)</translation>
    </message>
    <message>
        <source>Add Audience</source>
        <translation>Añadir público</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Apply to All Existing Content</source>
        <translation>Aplicar a todo el contenido existente</translation>
    </message>
    <message>
        <source>Every item already matches that; there is nothing to change.</source>
        <translation>Todos los elementos ya lo cumplen; no hay nada que cambiar.</translation>
    </message>
    <message>
        <source>Restrict existing content to “%1”?</source>
        <translation>¿Restringir el contenido existente a «%1»?</translation>
    </message>
    <message>
        <source>%1 item(s) are not restricted to anything yet. The other %2 already have an audience set — replacing those would discard the choices you made for them.</source>
        <translation>%1 elemento(s) todavía no están restringidos a nada. Los otros %2 ya tienen un público asignado; sustituirlos descartaría lo que elegiste para ellos.</translation>
    </message>
    <message>
        <source>Only the %1 unrestricted</source>
        <translation>Solo los %1 sin restringir</translation>
    </message>
    <message>
        <source>Replace all %1</source>
        <translation>Sustituir los %1</translation>
    </message>
    <message>
        <source>Done. Undo reverses the whole change in one step if it is not what you wanted.</source>
        <translation>Hecho. Deshacer revierte todo el cambio en un solo paso si no es lo que querías.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::research::CitationPickerDialog</name>
    <message>
        <source>Insert Citation</source>
        <translation>Insertar cita</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>page, optional (e.g. 42)</source>
        <translation>página, opcional (p. ej. 42)</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Fuente:</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>Página:</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Estilo:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::research::CommentsPanel</name>
    <message>
        <source>Add Comment… — add a comment on the selected object</source>
        <translation>Añadir comentario…: comenta el objeto seleccionado</translation>
    </message>
    <message>
        <source>Add Comment</source>
        <translation>Añadir comentario</translation>
    </message>
    <message>
        <source>Show resolved</source>
        <translation>Mostrar resueltos</translation>
    </message>
    <message>
        <source>Include resolved threads in the list</source>
        <translation>Incluir en la lista los hilos resueltos</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>No comments yet.</source>
        <translation>Todavía no hay comentarios.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Tú</translation>
    </message>
    <message>
        <source>(deleted object)</source>
        <translation>(objeto eliminado)</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>  (%1 open)</source>
        <translation>  (%1 abiertos)</translation>
    </message>
    <message>
        <source>%1%2 · %3 — %4</source>
        <translation>%1%2 · %3 — %4</translation>
    </message>
    <message>
        <source>[resolved] </source>
        <translation>[resuelto] </translation>
    </message>
    <message>
        <source>There are no documents or entities to comment on yet.</source>
        <translation>Todavía no hay documentos ni entidades que comentar.</translation>
    </message>
    <message>
        <source>Comment on:</source>
        <translation>Comentar sobre:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Comentario:</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Responder</translation>
    </message>
    <message>
        <source>Reply:</source>
        <translation>Respuesta:</translation>
    </message>
    <message>
        <source>Edit Comment</source>
        <translation>Editar comentario</translation>
    </message>
    <message>
        <source>Delete Comment</source>
        <translation>Eliminar comentario</translation>
    </message>
    <message>
        <source>Delete this comment and its replies? This cannot be redone across a reload.</source>
        <translation>¿Eliminar este comentario y sus respuestas? Tras recargar, no se podrá rehacer.</translation>
    </message>
    <message>
        <source>Add Comment…</source>
        <translation>Añadir comentario…</translation>
    </message>
    <message>
        <source>Reply…</source>
        <translation>Responder…</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Editar…</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>Reabrir</translation>
    </message>
    <message>
        <source>Resolve</source>
        <translation>Resolver</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Open Object</source>
        <translation>Abrir objeto</translation>
    </message>
</context>
<context>
    <name>iw::desktop::research::SourceDialog</name>
    <message>
        <source>Source</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>e.g. smith2020</source>
        <translation>p. ej. smith2020</translation>
    </message>
    <message>
        <source>Citation key</source>
        <translation>Clave de cita</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Citation key:</source>
        <translation>Clave de cita:</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::research::SourcesPanel</name>
    <message>
        <source>Add Source — add a bibliographic source</source>
        <translation>Añadir fuente: añade una fuente bibliográfica</translation>
    </message>
    <message>
        <source>Add Source</source>
        <translation>Añadir fuente</translation>
    </message>
    <message>
        <source>Import BibTeX… — import references from a .bib file</source>
        <translation>Importar BibTeX…: importa referencias desde un archivo .bib</translation>
    </message>
    <message>
        <source>Import BibTeX</source>
        <translation>Importar BibTeX</translation>
    </message>
    <message>
        <source>Copy Bibliography — copy the whole formatted bibliography</source>
        <translation>Copiar bibliografía: copia toda la bibliografía con formato</translation>
    </message>
    <message>
        <source>Copy Bibliography</source>
        <translation>Copiar bibliografía</translation>
    </message>
    <message>
        <source>Citation style for previews and bibliography</source>
        <translation>Estilo de cita para las vistas previas y la bibliografía</translation>
    </message>
    <message>
        <source>Citation style</source>
        <translation>Estilo de cita</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Estilo:</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>Fuentes</translation>
    </message>
    <message>
        <source>No sources yet.</source>
        <translation>Todavía no hay fuentes.</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Delete Source</source>
        <translation>Eliminar fuente</translation>
    </message>
    <message>
        <source>Delete this source? This cannot be redone across a reload.</source>
        <translation>¿Eliminar esta fuente? Tras recargar, no se podrá rehacer.</translation>
    </message>
    <message>
        <source>Attach PDF</source>
        <translation>Adjuntar PDF</translation>
    </message>
    <message>
        <source>Save the project before attaching a PDF.</source>
        <translation>Guarda el proyecto antes de adjuntar un PDF.</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Bibliography</source>
        <translation>Bibliografía</translation>
    </message>
    <message>
        <source>There are no sources to include yet.</source>
        <translation>Todavía no hay fuentes que incluir.</translation>
    </message>
    <message>
        <source>BibTeX files (*.bib);;All files (*)</source>
        <translation>Archivos BibTeX (*.bib);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Could not open the selected file.</source>
        <translation>No se ha podido abrir el archivo seleccionado.</translation>
    </message>
    <message>
        <source>No sources were found in the file.</source>
        <translation>No se han encontrado fuentes en el archivo.</translation>
    </message>
    <message>
        <source>Add Source…</source>
        <translation>Añadir fuente…</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Editar…</translation>
    </message>
    <message>
        <source>Copy Citation</source>
        <translation>Copiar cita</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Attach PDF…</source>
        <translation>Adjuntar PDF…</translation>
    </message>
    <message>
        <source>Open PDF</source>
        <translation>Abrir PDF</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::scripting::ScriptConsolePanel</name>
    <message>
        <source>Load a saved macro into the editor</source>
        <translation>Cargar una macro guardada en el editor</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>Macro</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save the editor&apos;s script into the selected macro</source>
        <translation>Guardar el script del editor en la macro seleccionada</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Guardar como…</translation>
    </message>
    <message>
        <source>Save the editor&apos;s script as a new named macro</source>
        <translation>Guardar el script del editor como una macro nueva con nombre</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Delete the selected macro</source>
        <translation>Eliminar la macro seleccionada</translation>
    </message>
    <message>
        <source>Macro:</source>
        <translation>Macro:</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>Write a JavaScript macro that reads and edits the codex through &apos;world&apos;, e.g.
  var ids = world.entityIds();
  for (var i = 0; i &lt; ids.length; i++) world.setField(ids[i], &apos;Status&apos;, &apos;Draft&apos;);</source>
        <translation>Escribe una macro de JavaScript que lea y edite el códice a través de &apos;world&apos;, p. ej.
  var ids = world.entityIds();
  for (var i = 0; i &lt; ids.length; i++) world.setField(ids[i], &apos;Status&apos;, &apos;Draft&apos;);</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Órdenes</translation>
    </message>
    <message>
        <source>Run a workflow a script registered with app.registerCommand(name, fn)</source>
        <translation>Ejecutar un flujo de trabajo que un script registró con app.registerCommand(name, fn)</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Run the script (Ctrl+Return)</source>
        <translation>Ejecutar el script (Ctrl+Return)</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Results and errors appear here.</source>
        <translation>Aquí aparecen los resultados y los errores.</translation>
    </message>
    <message>
        <source>Run script</source>
        <translation>Ejecutar script</translation>
    </message>
    <message>
        <source>(ok)</source>
        <translation>(correcto)</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Run script command</source>
        <translation>Ejecutar orden de script</translation>
    </message>
    <message>
        <source>Ran command: %1</source>
        <translation>Orden ejecutada: %1</translation>
    </message>
    <message>
        <source>Command &apos;%1&apos; failed: %2</source>
        <translation>La orden «%1» ha fallado: %2</translation>
    </message>
    <message>
        <source>No commands yet — a script can add one with app.registerCommand(name, fn)</source>
        <translation>Todavía no hay órdenes: un script puede añadir una con app.registerCommand(name, fn)</translation>
    </message>
    <message>
        <source>Save Macro</source>
        <translation>Guardar macro</translation>
    </message>
    <message>
        <source>Macro name:</source>
        <translation>Nombre de la macro:</translation>
    </message>
    <message>
        <source>Delete Macro</source>
        <translation>Eliminar macro</translation>
    </message>
    <message>
        <source>Delete the macro &quot;%1&quot;?</source>
        <translation>¿Eliminar la macro «%1»?</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::AudienceView</name>
    <message>
        <source>Audience</source>
        <translation>Público</translation>
    </message>
    <message>
        <source>View as:</source>
        <translation>Ver como:</translation>
    </message>
    <message>
        <source>Preview the codex and manuscript as a chosen audience sees them</source>
        <translation>Previsualizar el códice y el manuscrito tal como los ve el público elegido</translation>
    </message>
    <message>
        <source>Everyone (author view)</source>
        <translation>Todos (vista del autor)</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::CommandPalette</name>
    <message>
        <source>Quick Open</source>
        <translation>Apertura rápida</translation>
    </message>
    <message>
        <source>Search documents and entities…</source>
        <translation>Buscar documentos y entidades…</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Entities</source>
        <translation>Entidades</translation>
    </message>
    <message>
        <source>Search in</source>
        <translation>Buscar en</translation>
    </message>
    <message>
        <source>Saved searches</source>
        <translation>Búsquedas guardadas</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Saved searches…</source>
        <translation>Búsquedas guardadas…</translation>
    </message>
    <message>
        <source>Save Search</source>
        <translation>Guardar búsqueda</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>%1  —  command</source>
        <translation>%1  —  orden</translation>
    </message>
    <message>
        <source>%1  —  command, %2</source>
        <translation>%1  —  orden, %2</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::GuidedTour</name>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Terminar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::MainWindow</name>
    <message>
        <source>Word count of the current document</source>
        <translation>Número de palabras del documento actual</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>%1 words</source>
        <translation>%1 palabras</translation>
    </message>
    <message>
        <source>Visibility…</source>
        <translation>Visibilidad…</translation>
    </message>
    <message>
        <source>Switch to the &quot;%1&quot; dock layout</source>
        <translation>Cambiar a la disposición de paneles «%1»</translation>
    </message>
    <message>
        <source>&amp;Save Current Layout As…</source>
        <translation>&amp;Guardar la disposición actual como…</translation>
    </message>
    <message>
        <source>Save the current panel arrangement as a named perspective</source>
        <translation>Guardar la disposición actual de los paneles como una perspectiva con nombre</translation>
    </message>
    <message>
        <source>&amp;Delete Perspective…</source>
        <translation>&amp;Eliminar perspectiva…</translation>
    </message>
    <message>
        <source>Save Perspective</source>
        <translation>Guardar perspectiva</translation>
    </message>
    <message>
        <source>Perspective name:</source>
        <translation>Nombre de la perspectiva:</translation>
    </message>
    <message>
        <source>Delete Perspective</source>
        <translation>Eliminar perspectiva</translation>
    </message>
    <message>
        <source>Perspective:</source>
        <translation>Perspectiva:</translation>
    </message>
    <message>
        <source>The assistant is still applying changes. Wait for it to finish (or fail) before closing.</source>
        <translation>El asistente todavía está aplicando cambios. Espera a que termine (o falle) antes de cerrar.</translation>
    </message>
    <message>
        <source>This project has unsaved changes. Save them before closing?</source>
        <translation>Este proyecto tiene cambios sin guardar. ¿Guardarlos antes de cerrar?</translation>
    </message>
    <message>
        <source>%1 (not available in this version yet)</source>
        <translation>%1 (aún no disponible en esta versión)</translation>
    </message>
    <message>
        <source>Not available in this version yet</source>
        <translation>Aún no disponible en esta versión</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation>Ve&amp;ntanas</translation>
    </message>
    <message>
        <source>Show or hide the %1 panel</source>
        <translation>Mostrar u ocultar el panel %1</translation>
    </message>
    <message>
        <source>&amp;Other</source>
        <translation>&amp;Otros</translation>
    </message>
    <message>
        <source>That item no longer exists in this project.</source>
        <translation>Ese elemento ya no existe en este proyecto.</translation>
    </message>
    <message>
        <source>New Workspace Layout</source>
        <translation>Nueva disposición del espacio de trabajo</translation>
    </message>
    <message>
        <source>This version has a new default workspace layout.</source>
        <translation>Esta versión tiene una nueva disposición predeterminada del espacio de trabajo.</translation>
    </message>
    <message>
        <source>Panels are grouped into columns and the specialist tools start closed, so every tab stays readable.

Your own layout has been kept. Would you like to switch to the new one?</source>
        <translation>Los paneles se agrupan en columnas y las herramientas especializadas empiezan cerradas, para que todas las pestañas se lean bien.

Se ha conservado tu propia disposición. ¿Quieres cambiar a la nueva?</translation>
    </message>
    <message>
        <source>Keep My Layout</source>
        <translation>Conservar mi disposición</translation>
    </message>
    <message>
        <source>Use the New Layout</source>
        <translation>Usar la disposición nueva</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::NewProjectDialog</name>
    <message>
        <source>New Project</source>
        <translation>Proyecto nuevo</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>p. ej. %1</translation>
    </message>
    <message>
        <source>Moby-Dick</source>
        <translation>Moby Dick</translation>
    </message>
    <message>
        <source>Project name</source>
        <translation>Nombre del proyecto</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Examinar…</translation>
    </message>
    <message>
        <source>Start from</source>
        <translation>Empezar desde</translation>
    </message>
    <message>
        <source>Blank project</source>
        <translation>Proyecto en blanco</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Advanced: store as a plain folder (for version control and file-level sync tools)</source>
        <translation>Avanzado: guardar como carpeta de archivos sin formato (para control de versiones y herramientas de sincronización de archivos)</translation>
    </message>
    <message>
        <source>Off (recommended): the project is one .inkwarden file you can copy, back up, and double-click. On: the project is a folder of plain text files, ideal under Git, Perforce, or a sync client.</source>
        <translation>Desactivado (recomendado): el proyecto es un único archivo .inkwarden que puedes copiar, respaldar y abrir con doble clic. Activado: el proyecto es una carpeta de archivos de texto sin formato, ideal con Git, Perforce o un cliente de sincronización.</translation>
    </message>
    <message>
        <source>Choose a location</source>
        <translation>Elige una ubicación</translation>
    </message>
    <message>
        <source>An empty project — add your own chapters, codex and more.</source>
        <translation>Un proyecto vacío: añade tus propios capítulos, tu códice y mucho más.</translation>
    </message>
    <message>
        <source>Start from this template.</source>
        <translation>Empezar desde esta plantilla.</translation>
    </message>
    <message>
        <source>Enter a name and location to continue.</source>
        <translation>Escribe un nombre y una ubicación para continuar.</translation>
    </message>
    <message>
        <source>Will be created at: %1</source>
        <translation>Se creará en: %1</translation>
    </message>
    <message>
        <source>A folder named this already exists here and is not empty.</source>
        <translation>Ya existe aquí una carpeta con este nombre y no está vacía.</translation>
    </message>
    <message>
        <source>A project file named this already exists here.</source>
        <translation>Ya existe aquí un archivo de proyecto con este nombre.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::ObjectMenuEntries</name>
    <message>
        <source>Exclude from AI</source>
        <translation>Excluir de la IA</translation>
    </message>
    <message>
        <source>Withhold this item&apos;s content from all AI features (the agent, the semantic index, and consistency checks)</source>
        <translation>Ocultar el contenido de este elemento a todas las funciones de IA (el agente, el índice semántico y las comprobaciones de coherencia)</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Desbloquear</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Bloquear</translation>
    </message>
    <message>
        <source>Let this document be edited and deleted again.</source>
        <translation>Permitir que este documento vuelva a editarse y eliminarse.</translation>
    </message>
    <message>
        <source>Mark this document finished: it can still be read and reordered, but nothing -- including the assistant -- can change or delete it until you unlock it.</source>
        <translation>Marcar este documento como terminado: se puede seguir leyendo y reordenando, pero nada (ni siquiera el asistente) puede cambiarlo ni eliminarlo hasta que lo desbloquees.</translation>
    </message>
    <message>
        <source>This item is in a read-only library; its AI setting can&apos;t be changed here.</source>
        <translation>Este elemento está en una biblioteca de solo lectura; su ajuste de IA no se puede cambiar aquí.</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>Visibilidad</translation>
    </message>
    <message>
        <source>This item is in a read-only library; its visibility can&apos;t be changed here.</source>
        <translation>Este elemento está en una biblioteca de solo lectura; su visibilidad no se puede cambiar aquí.</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Fijar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::PendingPanel</name>
    <message>
        <source>Nothing to show here yet.</source>
        <translation>Todavía no hay nada que mostrar aquí.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::ProjectLifecycle</name>
    <message>
        <source>Another project is still opening.</source>
        <translation>Todavía se está abriendo otro proyecto.</translation>
    </message>
    <message>
        <source>Opening the project was cancelled.</source>
        <translation>Se ha cancelado la apertura del proyecto.</translation>
    </message>
    <message>
        <source>Opening %1…</source>
        <translation>Abriendo %1…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir proyecto</translation>
    </message>
    <message>
        <source>The project could not be opened.</source>
        <translation>No se ha podido abrir el proyecto.</translation>
    </message>
    <message>
        <source>Open Failed</source>
        <translation>Error al abrir</translation>
    </message>
    <message>
        <source>Assistant Busy</source>
        <translation>Asistente ocupado</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Cambios sin guardar</translation>
    </message>
    <message>
        <source>The assistant is still applying changes. Wait for it to finish (or fail) before opening another project.</source>
        <translation>El asistente todavía está aplicando cambios. Espera a que termine (o falle) antes de abrir otro proyecto.</translation>
    </message>
    <message>
        <source>This project has unsaved changes. Save them before opening another project?</source>
        <translation>Este proyecto tiene cambios sin guardar. ¿Guardarlos antes de abrir otro proyecto?</translation>
    </message>
    <message>
        <source>The project could not be found: %1</source>
        <translation>No se ha encontrado el proyecto: %1</translation>
    </message>
    <message>
        <source>Inkwarden project (*.inkwarden *.inkwell)</source>
        <translation>Proyecto de Inkwarden (*.inkwarden *.inkwell)</translation>
    </message>
    <message>
        <source>Open Project Folder</source>
        <translation>Abrir carpeta de proyecto</translation>
    </message>
    <message>
        <source>Interrupted Save</source>
        <translation>Guardado interrumpido</translation>
    </message>
    <message>
        <source>Project Opened with Problems</source>
        <translation>Proyecto abierto con problemas</translation>
    </message>
    <message>
        <source>%1 was opened, but not everything in it could be used as it was:

%2</source>
        <translation>Se ha abierto %1, pero no todo su contenido se ha podido usar tal cual:

%2</translation>
    </message>
    <message>
        <source>Restored unsaved changes from your last session into %1.</source>
        <translation>Se han restaurado en %1 los cambios sin guardar de tu última sesión.</translation>
    </message>
    <message>
        <source>Project File Changed</source>
        <translation>El archivo del proyecto ha cambiado</translation>
    </message>
    <message>
        <source>%1 was changed outside Inkwarden, so the file&apos;s version was loaded. Your previous local working state was backed up to:
%2</source>
        <translation>%1 se ha cambiado fuera de Inkwarden, así que se ha cargado la versión del archivo. Tu estado de trabajo local anterior se ha copiado en:
%2</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Error al guardar</translation>
    </message>
    <message>
        <source>The project changed on disk since you opened it, so saving now would overwrite those changes.

Review them first? Nothing you have written is lost either way — it stays open here until the changes are reconciled.</source>
        <translation>El proyecto ha cambiado en el disco desde que lo abriste, así que guardar ahora sobrescribiría esos cambios.

¿Revisarlos primero? En ningún caso se pierde nada de lo que has escrito: sigue abierto aquí hasta que se concilien los cambios.</translation>
    </message>
    <message>
        <source>Saving %1…</source>
        <translation>Guardando %1…</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Saved %1, with another program&apos;s changes merged in.</source>
        <translation>Se ha guardado %1, con los cambios de otro programa combinados.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Se ha guardado %1</translation>
    </message>
    <message>
        <source>My Story</source>
        <translation>Mi historia</translation>
    </message>
    <message>
        <source>Save Project As</source>
        <translation>Guardar proyecto como</translation>
    </message>
    <message>
        <source>Inkwarden project (*.inkwarden)</source>
        <translation>Proyecto de Inkwarden (*.inkwarden)</translation>
    </message>
    <message>
        <source>Save Project as Folder</source>
        <translation>Guardar proyecto como carpeta</translation>
    </message>
    <message>
        <source>Back Up Project</source>
        <translation>Copia de seguridad del proyecto</translation>
    </message>
    <message>
        <source>Save the project to a folder before backing it up.</source>
        <translation>Guarda el proyecto en una carpeta antes de hacer una copia de seguridad.</translation>
    </message>
    <message>
        <source>Could not create a backup of the project.</source>
        <translation>No se ha podido crear una copia de seguridad del proyecto.</translation>
    </message>
    <message>
        <source>Backed up project to %1</source>
        <translation>Se ha hecho una copia de seguridad del proyecto en %1</translation>
    </message>
    <message>
        <source>Inkwarden %1</source>
        <translation>Inkwarden %1</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Inkwarden is already open. Where should “%1” open?</source>
        <translation>Inkwarden ya está abierto. ¿Dónde debe abrirse «%1»?</translation>
    </message>
    <message>
        <source>This Window</source>
        <translation>En esta ventana</translation>
    </message>
    <message>
        <source>New Window</source>
        <translation>En una ventana nueva</translation>
    </message>
    <message>
        <source>Saved %1, with another program&apos;s changes merged in, but the project could not be read again afterwards, so this window does not show that program&apos;s changes yet: %2

Open the project again to see them.</source>
        <translation>Se guardó %1 con los cambios de otro programa combinados, pero después no se pudo volver a leer el proyecto, así que esta ventana aún no muestra los cambios de ese programa: %2

Vuelve a abrir el proyecto para verlos.</translation>
    </message>
    <message>
        <source>Autosaved.</source>
        <translation>Guardado automático hecho.</translation>
    </message>
    <message>
        <source>Autosave failed: %1</source>
        <translation>Error en el guardado automático: %1</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::RecentProjects</name>
    <message>
        <source>&amp;Clear Recent</source>
        <translation>&amp;Borrar recientes</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::SettingsDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apariencia</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Accessibility</source>
        <translation>Accesibilidad</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Toolbars</source>
        <translation>Barras de herramientas</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>IA</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Complementos</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Colour theme</source>
        <translation>Tema de color</translation>
    </message>
    <message>
        <source>Applies immediately to the whole window.</source>
        <translation>Se aplica de inmediato a toda la ventana.</translation>
    </message>
    <message>
        <source>New from Current…</source>
        <translation>Nuevo a partir del actual…</translation>
    </message>
    <message>
        <source>Create your own theme, starting from a copy of the selected one</source>
        <translation>Crear tu propio tema a partir de una copia del seleccionado</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Editar…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importar…</translation>
    </message>
    <message>
        <source>Add a theme from a theme file someone shared</source>
        <translation>Añadir un tema desde un archivo de tema que alguien ha compartido</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Save the selected theme to a file you can share</source>
        <translation>Guardar el tema seleccionado en un archivo que puedas compartir</translation>
    </message>
    <message>
        <source>Editor font</source>
        <translation>Fuente del editor</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Tamaño de letra</translation>
    </message>
    <message>
        <source>The default font for prose; screenplays stay monospaced.</source>
        <translation>La fuente predeterminada de la prosa; los guiones siguen en monoespaciado.</translation>
    </message>
    <message>
        <source>Check spelling and highlight invented words</source>
        <translation>Revisar la ortografía y resaltar las palabras inventadas</translation>
    </message>
    <message>
        <source>Autocorrect and smart punctuation (curly quotes, dashes)</source>
        <translation>Autocorrección y puntuación tipográfica (comillas tipográficas, rayas)</translation>
    </message>
    <message>
        <source>Show the live word count in the status bar</source>
        <translation>Mostrar el número de palabras en directo en la barra de estado</translation>
    </message>
    <message>
        <source>Autosave the project while you work</source>
        <translation>Guardar automáticamente el proyecto mientras trabajas</translation>
    </message>
    <message>
        <source> seconds</source>
        <translation> segundos</translation>
    </message>
    <message>
        <source>Autosave every</source>
        <translation>Guardar automáticamente cada</translation>
    </message>
    <message>
        <source>Interface font size</source>
        <translation>Tamaño de letra de la interfaz</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Pequeño</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Muy grande</translation>
    </message>
    <message>
        <source>Use a high-contrast colour theme</source>
        <translation>Usar un tema de color de alto contraste</translation>
    </message>
    <message>
        <source>Reduce motion (disable panel animations)</source>
        <translation>Reducir el movimiento (desactivar las animaciones de los paneles)</translation>
    </message>
    <message>
        <source>Docks announce their names to screen readers; panels are keyboard-navigable.</source>
        <translation>Los paneles anuncian su nombre a los lectores de pantalla y se pueden recorrer con el teclado.</translation>
    </message>
    <message>
        <source>Save AI settings</source>
        <translation>Guardar las preferencias de IA</translation>
    </message>
    <message>
        <source>Interface language</source>
        <translation>Idioma de la interfaz</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Predeterminado del sistema</translation>
    </message>
    <message>
        <source>Takes effect the next time Inkwarden starts.</source>
        <translation>Se aplica la próxima vez que se inicie Inkwarden.</translation>
    </message>
    <message>
        <source>Plugins found in the application&apos;s plugins folder at startup. A plugin that failed to load shows the reason it was skipped.</source>
        <translation>Complementos encontrados en la carpeta de complementos de la aplicación al iniciar. Un complemento que no se ha podido cargar muestra el motivo por el que se ha omitido.</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Loaded</source>
        <translation>Cargado</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fallido</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>No plugins are installed.</source>
        <translation>No hay complementos instalados.</translation>
    </message>
    <message>
        <source>Reopen the last project when Inkwarden starts</source>
        <translation>Volver a abrir el último proyecto al iniciar Inkwarden</translation>
    </message>
    <message>
        <source>Check for updates automatically (at most once a day)</source>
        <translation>Buscar actualizaciones automáticamente (como mucho una vez al día)</translation>
    </message>
    <message>
        <source>Asks the Inkwarden update server for the newest version number at startup. The request carries no personal data, and nothing is ever installed without your say-so.</source>
        <translation>Al iniciar, pregunta al servidor de actualizaciones de Inkwarden por el número de la versión más reciente. La petición no lleva datos personales y nunca se instala nada sin tu permiso.</translation>
    </message>
    <message>
        <source>Show the welcome screen on the next launch</source>
        <translation>Mostrar la pantalla de bienvenida en el próximo inicio</translation>
    </message>
    <message>
        <source>Click a shortcut and press a new key combination to rebind a command. Panel keys such as Delete and F2 are fixed.</source>
        <translation>Haz clic en un atajo y pulsa una combinación de teclas nueva para reasignar una orden. Las teclas de los paneles, como Supr y F2, son fijas.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Orden</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Atajo</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Atajos</translation>
    </message>
    <message>
        <source>Restore all defaults</source>
        <translation>Restaurar todos los valores predeterminados</translation>
    </message>
    <message>
        <source>Restore this command&apos;s default shortcut</source>
        <translation>Restaurar el atajo predeterminado de esta orden</translation>
    </message>
    <message>
        <source>This command still uses its default shortcut</source>
        <translation>Esta orden todavía usa su atajo predeterminado</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Reset %1</source>
        <translation>Restablecer %1</translation>
    </message>
    <message>
        <source>Restore every command&apos;s default shortcut</source>
        <translation>Restaurar el atajo predeterminado de todas las órdenes</translation>
    </message>
    <message>
        <source>No shortcuts have been changed</source>
        <translation>No se ha cambiado ningún atajo</translation>
    </message>
    <message>
        <source>Shortcut In Use</source>
        <translation>Atajo en uso</translation>
    </message>
    <message>
        <source>That shortcut is already assigned to another command.</source>
        <translation>Ese atajo ya está asignado a otra orden.</translation>
    </message>
    <message>
        <source>Tick a button to show it on its toolbar, or untick it to hide it. Hidden actions are still available from the menus and keyboard shortcuts.</source>
        <translation>Marca un botón para mostrarlo en su barra de herramientas o desmárcalo para ocultarlo. Las acciones ocultas siguen disponibles en los menús y con los atajos de teclado.</translation>
    </message>
    <message>
        <source>Toolbar buttons</source>
        <translation>Botones de las barras de herramientas</translation>
    </message>
    <message>
        <source>Show every toolbar button again</source>
        <translation>Volver a mostrar todos los botones de las barras de herramientas</translation>
    </message>
    <message>
        <source>No toolbar buttons have been changed</source>
        <translation>No se ha cambiado ningún botón de las barras de herramientas</translation>
    </message>
    <message>
        <source>Built-in and plugin themes cannot be changed. Use &quot;New from Current…&quot; to make your own copy.</source>
        <translation>Los temas integrados y los de complementos no se pueden cambiar. Usa «Nuevo a partir del actual…» para hacer tu propia copia.</translation>
    </message>
    <message>
        <source>Edit your theme&apos;s name and colours</source>
        <translation>Editar el nombre y los colores de tu tema</translation>
    </message>
    <message>
        <source>Delete your theme</source>
        <translation>Eliminar tu tema</translation>
    </message>
    <message>
        <source> (copy)</source>
        <translation> (copia)</translation>
    </message>
    <message>
        <source>Delete Theme</source>
        <translation>Eliminar tema</translation>
    </message>
    <message>
        <source>Delete the theme &quot;%1&quot;?</source>
        <translation>¿Eliminar el tema «%1»?</translation>
    </message>
    <message>
        <source>Import Theme</source>
        <translation>Importar tema</translation>
    </message>
    <message>
        <source>Theme files (*.json)</source>
        <translation>Archivos de tema (*.json)</translation>
    </message>
    <message>
        <source>Export Theme</source>
        <translation>Exportar tema</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::ThemeEditorDialog</name>
    <message>
        <source>Edit Theme</source>
        <translation>Editar tema</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Dark theme (light text on a dark window)</source>
        <translation>Tema oscuro (texto claro sobre ventana oscura)</translation>
    </message>
    <message>
        <source>Window background</source>
        <translation>Fondo de la ventana</translation>
    </message>
    <message>
        <source>Window text</source>
        <translation>Texto de la ventana</translation>
    </message>
    <message>
        <source>Editor background</source>
        <translation>Fondo del editor</translation>
    </message>
    <message>
        <source>Editor text</source>
        <translation>Texto del editor</translation>
    </message>
    <message>
        <source>Button background</source>
        <translation>Fondo de los botones</translation>
    </message>
    <message>
        <source>Button text</source>
        <translation>Texto de los botones</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
    <message>
        <source>Selected text</source>
        <translation>Texto seleccionado</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Enlaces</translation>
    </message>
    <message>
        <source>Another theme is already called &quot;%1&quot;.</source>
        <translation>Ya hay otro tema llamado «%1».</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::UpdateCheck</name>
    <message>
        <source>A newer version of Inkwarden is available</source>
        <translation>Hay una versión más reciente de Inkwarden</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>You&apos;re up to date — Inkwarden %1 is the newest version.</source>
        <translation>Está todo al día: Inkwarden %1 es la versión más reciente.</translation>
    </message>
    <message>
        <source>Update available: %1</source>
        <translation>Actualización disponible: %1</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>Inkwarden %1 is available (you have %2). Install it through your system&apos;s software updates.</source>
        <translation>Está disponible Inkwarden %1 (tienes la %2). Instálala mediante las actualizaciones de software de tu sistema.</translation>
    </message>
    <message>
        <source>Inkwarden %1 is available (you have %2). Open its release page to see what is new and how to install it?</source>
        <translation>Está disponible Inkwarden %1 (tienes la %2). ¿Abrir su página de publicación para ver las novedades y cómo instalarla?</translation>
    </message>
</context>
<context>
    <name>iw::desktop::shell::WelcomeDialog</name>
    <message>
        <source>Welcome to Inkwarden</source>
        <translation>Te damos la bienvenida a Inkwarden</translation>
    </message>
    <message>
        <source>A writing and worldbuilding workspace where your prose and the world behind it stay in sync. Pick a starting point:</source>
        <translation>Un espacio de trabajo para escribir y construir mundos en el que tu prosa y el mundo que hay detrás se mantienen sincronizados. Elige un punto de partida:</translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation>Tema:</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>Open the sample project</source>
        <translation>Abrir el proyecto de ejemplo</translation>
    </message>
    <message>
        <source>Explore a small ready-made world -- a codex, a chapter, and an outline.</source>
        <translation>Explora un pequeño mundo ya hecho: un códice, un capítulo y un esquema.</translation>
    </message>
    <message>
        <source>New from a template…</source>
        <translation>Nuevo a partir de una plantilla…</translation>
    </message>
    <message>
        <source>Start from a Novel, Screenplay, or Campaign starter pack.</source>
        <translation>Empieza con un paquete inicial de novela, guion o campaña.</translation>
    </message>
    <message>
        <source>Open an existing project…</source>
        <translation>Abrir un proyecto existente…</translation>
    </message>
    <message>
        <source>Continue work in a project folder you already have.</source>
        <translation>Sigue trabajando en una carpeta de proyecto que ya tengas.</translation>
    </message>
    <message>
        <source>Start with a blank project</source>
        <translation>Empezar con un proyecto en blanco</translation>
    </message>
    <message>
        <source>Begin from an empty page and build as you go.</source>
        <translation>Empieza con una página vacía y construye sobre la marcha.</translation>
    </message>
    <message>
        <source>Take a quick tour of the workspace</source>
        <translation>Hacer un recorrido rápido por el espacio de trabajo</translation>
    </message>
    <message>
        <source>A guided walkthrough of the main panels and what they do</source>
        <translation>Un recorrido guiado por los paneles principales y lo que hacen</translation>
    </message>
    <message>
        <source>Maybe later</source>
        <translation>Quizá más tarde</translation>
    </message>
</context>
<context>
    <name>iw::desktop::spreadsheet::SpreadsheetPanel</name>
    <message>
        <source>Spreadsheet</source>
        <translation>Hoja de cálculo</translation>
    </message>
    <message>
        <source>New Spreadsheet — create a spreadsheet</source>
        <translation>Hoja de cálculo nueva: crea una hoja de cálculo</translation>
    </message>
    <message>
        <source>Rename the current spreadsheet</source>
        <translation>Cambiar el nombre de la hoja de cálculo actual</translation>
    </message>
    <message>
        <source>Delete the current spreadsheet</source>
        <translation>Eliminar la hoja de cálculo actual</translation>
    </message>
    <message>
        <source>Build a data table from all entities of a chosen category</source>
        <translation>Crear una tabla de datos con todas las entidades de una categoría elegida</translation>
    </message>
    <message>
        <source>Codex ▾</source>
        <translation>Códice ▾</translation>
    </message>
    <message>
        <source>Save rows to entities, refresh from entities, or bind to a category</source>
        <translation>Guardar filas en entidades, actualizar desde las entidades o enlazar con una categoría</translation>
    </message>
    <message>
        <source>Data ▾</source>
        <translation>Datos ▾</translation>
    </message>
    <message>
        <source>Import or export CSV / TSV files</source>
        <translation>Importar o exportar archivos CSV / TSV</translation>
    </message>
    <message>
        <source>Active cell — type a reference (e.g. B7) and press Enter to jump</source>
        <translation>Celda activa: escribe una referencia (p. ej. B7) y pulsa Intro para saltar</translation>
    </message>
    <message>
        <source>Active cell</source>
        <translation>Celda activa</translation>
    </message>
    <message>
        <source>fx</source>
        <translation>fx</translation>
    </message>
    <message>
        <source>Enter a value or =formula</source>
        <translation>Escribe un valor o una =fórmula</translation>
    </message>
    <message>
        <source>Edit the selected cell&apos;s contents (its formula or value)</source>
        <translation>Editar el contenido de la celda seleccionada (su fórmula o su valor)</translation>
    </message>
    <message>
        <source>Cell contents</source>
        <translation>Contenido de la celda</translation>
    </message>
    <message>
        <source>Cells</source>
        <translation>Celdas</translation>
    </message>
    <message>
        <source>No spreadsheet yet.</source>
        <translation>Todavía no hay hojas de cálculo.</translation>
    </message>
    <message>
        <source>New Spreadsheet</source>
        <translation>Hoja de cálculo nueva</translation>
    </message>
    <message>
        <source>Spreadsheet title:</source>
        <translation>Título de la hoja de cálculo:</translation>
    </message>
    <message>
        <source>Rename Spreadsheet</source>
        <translation>Cambiar nombre de la hoja de cálculo</translation>
    </message>
    <message>
        <source>Delete Spreadsheet</source>
        <translation>Eliminar hoja de cálculo</translation>
    </message>
    <message>
        <source>Delete the spreadsheet &quot;%1&quot;?</source>
        <translation>¿Eliminar la hoja de cálculo «%1»?</translation>
    </message>
    <message>
        <source>Save All Rows to Codex</source>
        <translation>Guardar todas las filas en el códice</translation>
    </message>
    <message>
        <source>Save Selected Rows to Codex</source>
        <translation>Guardar las filas seleccionadas en el códice</translation>
    </message>
    <message>
        <source>Refresh from Codex</source>
        <translation>Actualizar desde el códice</translation>
    </message>
    <message>
        <source>Bind to Category…</source>
        <translation>Enlazar con una categoría…</translation>
    </message>
    <message>
        <source>Create a category in the Codex first.</source>
        <translation>Crea primero una categoría en el códice.</translation>
    </message>
    <message>
        <source>Spreadsheet from Entities</source>
        <translation>Hoja de cálculo a partir de entidades</translation>
    </message>
    <message>
        <source>Build a table from entities of category:</source>
        <translation>Crear una tabla con las entidades de la categoría:</translation>
    </message>
    <message>
        <source>Entities</source>
        <translation>Entidades</translation>
    </message>
    <message>
        <source>%1 table</source>
        <translation>Tabla de %1</translation>
    </message>
    <message>
        <source>Bind to Category</source>
        <translation>Enlazar con una categoría</translation>
    </message>
    <message>
        <source>Make this a data table for:</source>
        <translation>Convertir esta hoja en una tabla de datos de:</translation>
    </message>
    <message>
        <source>This sheet isn&apos;t linked to a category. Use “From Entities…” or “Bind to Category…” first.</source>
        <translation>Esta hoja no está vinculada a ninguna categoría. Usa antes «A partir de entidades…» o «Enlazar con una categoría…».</translation>
    </message>
    <message>
        <source>Save to Codex</source>
        <translation>Guardar en el códice</translation>
    </message>
    <message>
        <source>Create or update entities in category:</source>
        <translation>Crear o actualizar entidades de la categoría:</translation>
    </message>
    <message>
        <source>Import CSV…</source>
        <translation>Importar CSV…</translation>
    </message>
    <message>
        <source>Import TSV…</source>
        <translation>Importar TSV…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>Exportar CSV…</translation>
    </message>
    <message>
        <source>Export TSV…</source>
        <translation>Exportar TSV…</translation>
    </message>
    <message>
        <source>Sort Rows…</source>
        <translation>Ordenar filas…</translation>
    </message>
    <message>
        <source>Import Data</source>
        <translation>Importar datos</translation>
    </message>
    <message>
        <source>Data files (*.csv *.tsv *.txt);;All files (*)</source>
        <translation>Archivos de datos (*.csv *.tsv *.txt);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Importing %1…</source>
        <translation>Importando %1…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Could not read the file.</source>
        <translation>No se ha podido leer el archivo.</translation>
    </message>
    <message>
        <source>The file is larger than a spreadsheet can hold, so it was imported up to %1 rows and %2 columns. The rest was not imported.</source>
        <translation>El archivo es más grande de lo que cabe en una hoja de cálculo, así que se ha importado hasta %1 filas y %2 columnas. El resto no se ha importado.</translation>
    </message>
    <message>
        <source>Export Data</source>
        <translation>Exportar datos</translation>
    </message>
    <message>
        <source>Data files (*.csv *.tsv);;All files (*)</source>
        <translation>Archivos de datos (*.csv *.tsv);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Could not write the file.</source>
        <translation>No se ha podido escribir el archivo.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Insert Row</source>
        <translation>Insertar fila</translation>
    </message>
    <message>
        <source>Insert Column</source>
        <translation>Insertar columna</translation>
    </message>
    <message>
        <source>Delete Rows</source>
        <translation>Eliminar filas</translation>
    </message>
    <message>
        <source>Delete Columns</source>
        <translation>Eliminar columnas</translation>
    </message>
    <message>
        <source>Sort Rows</source>
        <translation>Ordenar filas</translation>
    </message>
    <message>
        <source>The sheet needs at least two rows to sort.</source>
        <translation>La hoja necesita al menos dos filas para ordenarse.</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Ascendente</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Descendente</translation>
    </message>
    <message>
        <source>First row is a header (keep it in place)</source>
        <translation>La primera fila es un encabezado (mantenerla en su sitio)</translation>
    </message>
    <message>
        <source>Sort by column:</source>
        <translation>Ordenar por la columna:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Orden:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Insert Row Above</source>
        <translation>Insertar fila encima</translation>
    </message>
    <message>
        <source>Insert Row Below</source>
        <translation>Insertar fila debajo</translation>
    </message>
    <message>
        <source>Delete Row(s)</source>
        <translation>Eliminar fila(s)</translation>
    </message>
    <message>
        <source>Insert Column Left</source>
        <translation>Insertar columna a la izquierda</translation>
    </message>
    <message>
        <source>Insert Column Right</source>
        <translation>Insertar columna a la derecha</translation>
    </message>
    <message>
        <source>Delete Column(s)</source>
        <translation>Eliminar columna(s)</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Tamaño de letra</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Negrita</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Cursiva</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Subrayado</translation>
    </message>
    <message>
        <source>Strikethrough</source>
        <translation>Tachado</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Color del texto</translation>
    </message>
    <message>
        <source>Fill colour</source>
        <translation>Color de relleno</translation>
    </message>
    <message>
        <source>Align left</source>
        <translation>Alinear a la izquierda</translation>
    </message>
    <message>
        <source>Align centre</source>
        <translation>Centrar</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Alinear a la derecha</translation>
    </message>
    <message>
        <source>123</source>
        <translation>123</translation>
    </message>
    <message>
        <source>Number format</source>
        <translation>Formato de número</translation>
    </message>
    <message>
        <source>Increase decimals</source>
        <translation>Aumentar decimales</translation>
    </message>
    <message>
        <source>Decrease decimals</source>
        <translation>Reducir decimales</translation>
    </message>
    <message>
        <source>Clear formatting</source>
        <translation>Borrar formato</translation>
    </message>
    <message>
        <source>Format Cells</source>
        <translation>Formato de celdas</translation>
    </message>
    <message>
        <source>Fill Colour</source>
        <translation>Color de relleno</translation>
    </message>
    <message>
        <source>Text Colour</source>
        <translation>Color del texto</translation>
    </message>
    <message>
        <source>Clear Formatting</source>
        <translation>Borrar formato</translation>
    </message>
    <message>
        <source>Text Colour…</source>
        <translation>Color del texto…</translation>
    </message>
    <message>
        <source>Fill Colour…</source>
        <translation>Color de relleno…</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alineación</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Number Format</source>
        <translation>Formato de número</translation>
    </message>
    <message>
        <source>Increase Decimals</source>
        <translation>Aumentar decimales</translation>
    </message>
    <message>
        <source>Decrease Decimals</source>
        <translation>Reducir decimales</translation>
    </message>
</context>
<context>
    <name>iw::desktop::theme::PropertyCard</name>
    <message>
        <source>Expand</source>
        <translation>Desplegar</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Plegar</translation>
    </message>
    <message>
        <source>Drag to reorder; click to collapse</source>
        <translation>Arrastra para reordenar; haz clic para plegar</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>Plegar todo</translation>
    </message>
    <message>
        <source>Expand All</source>
        <translation>Desplegar todo</translation>
    </message>
</context>
<context>
    <name>iw::desktop::theme::ToolBarEntries</name>
    <message>
        <source>%1…</source>
        <translation>%1…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::CalendarDialog</name>
    <message>
        <source>Edit Calendar</source>
        <translation>Editar calendario</translation>
    </message>
    <message>
        <source>Define this world&apos;s calendar: its era, its months (each with a length), and its weekday cycle. Dates on the timeline use these.</source>
        <translation>Define el calendario de este mundo: su era, sus meses (cada uno con su duración) y su ciclo de días de la semana. Las fechas de la línea temporal los usan.</translation>
    </message>
    <message>
        <source>Era name</source>
        <translation>Nombre de la era</translation>
    </message>
    <message>
        <source>e.g. CE, or Third Age (optional)</source>
        <translation>p. ej. d. C., o Tercera Edad (opcional)</translation>
    </message>
    <message>
        <source>Era name:</source>
        <translation>Nombre de la era:</translation>
    </message>
    <message>
        <source>Months:</source>
        <translation>Meses:</translation>
    </message>
    <message>
        <source>Months</source>
        <translation>Meses</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Días</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Weekdays (the first is the epoch day&apos;s weekday):</source>
        <translation>Días de la semana (el primero es el día de la semana del día de origen):</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>Días de la semana</translation>
    </message>
    <message>
        <source>Named eras (optional): a multi-reckoning epoch like Before/After Fall. Each era begins at an absolute year (year 1 is the epoch); tick “Counts down” for a before-epoch era that counts backward toward the next era. When set, these render years instead of the single era label above.</source>
        <translation>Eras con nombre (opcional): un origen con varios cómputos, como Antes/Después de la Caída. Cada era empieza en un año absoluto (el año 1 es el origen); marca «Cuenta atrás» en una era anterior al origen que cuenta hacia atrás hasta la era siguiente. Si se definen, los años se muestran con ellas en lugar de con la etiqueta de era única de arriba.</translation>
    </message>
    <message>
        <source>Named eras</source>
        <translation>Eras con nombre</translation>
    </message>
    <message>
        <source>Start year</source>
        <translation>Año de inicio</translation>
    </message>
    <message>
        <source>Counts down</source>
        <translation>Cuenta atrás</translation>
    </message>
    <message>
        <source>New Month</source>
        <translation>Mes nuevo</translation>
    </message>
    <message>
        <source>New Day</source>
        <translation>Día nuevo</translation>
    </message>
    <message>
        <source>New Era</source>
        <translation>Era nueva</translation>
    </message>
    <message>
        <source>Every month needs a name.</source>
        <translation>Cada mes necesita un nombre.</translation>
    </message>
    <message>
        <source>Every month needs a length of at least one day.</source>
        <translation>Cada mes necesita una duración de al menos un día.</translation>
    </message>
    <message>
        <source>Every month needs a name of its own.</source>
        <translation>Cada mes necesita un nombre propio distinto.</translation>
    </message>
    <message>
        <source>A calendar needs at least one month.</source>
        <translation>Un calendario necesita al menos un mes.</translation>
    </message>
    <message>
        <source>A calendar needs at least one weekday.</source>
        <translation>Un calendario necesita al menos un día de la semana.</translation>
    </message>
    <message>
        <source>Every era needs a name.</source>
        <translation>Cada era necesita un nombre.</translation>
    </message>
    <message>
        <source>Every era needs a whole-number start year.</source>
        <translation>Cada era necesita un año de inicio entero.</translation>
    </message>
    <message>
        <source>Every era needs a name of its own.</source>
        <translation>Cada era necesita un nombre propio distinto.</translation>
    </message>
    <message>
        <source>Two eras cannot begin in the same year.</source>
        <translation>Dos eras no pueden empezar en el mismo año.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::CompareTimelinesDialog</name>
    <message>
        <source>Compare Timelines</source>
        <translation>Comparar líneas temporales</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparar</translation>
    </message>
    <message>
        <source>With</source>
        <translation>Con</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Evento</translation>
    </message>
    <message>
        <source>In first</source>
        <translation>En la primera</translation>
    </message>
    <message>
        <source>In second</source>
        <translation>En la segunda</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambio</translation>
    </message>
    <message>
        <source>Add a second timeline to compare.</source>
        <translation>Añade una segunda línea temporal para comparar.</translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>Sin cambios</translation>
    </message>
    <message>
        <source>Moved earlier</source>
        <translation>Adelantado</translation>
    </message>
    <message>
        <source>Moved later</source>
        <translation>Retrasado</translation>
    </message>
    <message>
        <source>Only in first</source>
        <translation>Solo en la primera</translation>
    </message>
    <message>
        <source>Only in second</source>
        <translation>Solo en la segunda</translation>
    </message>
    <message>
        <source>%1 moved · %2 only in the first · %3 only in the second</source>
        <translation>%1 movidos · %2 solo en la primera · %3 solo en la segunda</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::GoToDateDialog</name>
    <message>
        <source>Go to Date</source>
        <translation>Ir a la fecha</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Fecha:</translation>
    </message>
    <message>
        <source>Not a date this calendar can read.</source>
        <translation>No es una fecha que este calendario pueda leer.</translation>
    </message>
    <message>
        <source>Go to %1</source>
        <translation>Ir a %1</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageBookmarksDialog</name>
    <message>
        <source>Manage Bookmarks</source>
        <translation>Gestionar marcadores</translation>
    </message>
    <message>
        <source>Bookmarks are the timeline spans you saved to return to. Each one remembers the stretch of time you were looking at; pick one from the Bookmarks menu to jump back to it.</source>
        <translation>Los marcadores son los intervalos de la línea temporal que guardaste para volver a ellos. Cada uno recuerda el tramo de tiempo que estabas viendo; elige uno en el menú Marcadores para volver a él.</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Marcadores</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>(unnamed bookmark)</source>
        <translation>(marcador sin nombre)</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translation>Cambiar nombre del marcador</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageContinuityRulesDialog</name>
    <message>
        <source>Continuity Rules</source>
        <translation>Reglas de continuidad</translation>
    </message>
    <message>
        <source>Assert facts about your world that the timeline validator checks: an entity&apos;s field must relate to a value — equal it, contain it, be above or below it (numeric), be one of a set, or be empty. For “must be one of”, separate the allowed values with a vertical bar (e.g. King|Queen). Leave “From year” blank to check the field&apos;s current value, or set it to check the value as of that story year. Violations appear in the Conflicts dock.</source>
        <translation>Afirma hechos de tu mundo que el validador de la línea temporal comprueba: el campo de una entidad debe relacionarse con un valor (ser igual, contenerlo, estar por encima o por debajo en lo numérico, ser uno de un conjunto o estar vacío). Para «debe ser uno de», separa los valores permitidos con una barra vertical (p. ej. Rey|Reina). Deja «Desde el año» en blanco para comprobar el valor actual del campo, o indícalo para comprobar el valor en ese año de la historia. Las infracciones aparecen en el panel Conflictos.</translation>
    </message>
    <message>
        <source>Continuity rules</source>
        <translation>Reglas de continuidad</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>Entidad</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Requirement</source>
        <translation>Requisito</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>From year</source>
        <translation>Desde el año</translation>
    </message>
    <message>
        <source>Add Rule</source>
        <translation>Añadir regla</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>(entity not in project)</source>
        <translation>(la entidad no está en el proyecto)</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageEntityTemplatesDialog</name>
    <message>
        <source>Manage Entity Templates</source>
        <translation>Gestionar plantillas de entidad</translation>
    </message>
    <message>
        <source>Entity templates are reusable presets. Create one with &quot;Save Entity as Template…&quot;.</source>
        <translation>Las plantillas de entidad son ajustes predefinidos reutilizables. Crea una con «Guardar entidad como plantilla…».</translation>
    </message>
    <message>
        <source>Entity templates</source>
        <translation>Plantillas de entidad</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Rename Template</source>
        <translation>Cambiar nombre de la plantilla</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>(any category)</source>
        <translation>(cualquier categoría)</translation>
    </message>
    <message>
        <source>(unknown category)</source>
        <translation>(categoría desconocida)</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %2, %n field(s)</source>
        <translation>
            <numerusform>%1 — %2, %n campo</numerusform>
            <numerusform>%1 — %2, %n campos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageReckoningsDialog</name>
    <message>
        <source>Manage Reckonings</source>
        <translation>Gestionar cómputos</translation>
    </message>
    <message>
        <source>A reckoning dates the same instants from a different epoch and era, so the timeline can show &quot;Year 12 of the Republic&quot; where the primary calendar shows &quot;1270&quot;.</source>
        <translation>Un cómputo fecha los mismos instantes desde otro origen y otra era, de modo que la línea temporal puede mostrar «Año 12 de la República» donde el calendario principal muestra «1270».</translation>
    </message>
    <message>
        <source>Reckonings</source>
        <translation>Cómputos</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>The year in the primary calendar at which this reckoning&apos;s own year 1 begins.</source>
        <translation>El año del calendario principal en el que empieza el año 1 de este cómputo.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Era</source>
        <translation>Era</translation>
    </message>
    <message>
        <source>Epoch (primary year)</source>
        <translation>Origen (año principal)</translation>
    </message>
    <message>
        <source>New reckoning</source>
        <translation>Cómputo nuevo</translation>
    </message>
    <message>
        <source>(unnamed reckoning)</source>
        <translation>(cómputo sin nombre)</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageTimelineErasDialog</name>
    <message>
        <source>Manage Eras</source>
        <translation>Gestionar eras</translation>
    </message>
    <message>
        <source>Add Era</source>
        <translation>Añadir era</translation>
    </message>
    <message>
        <source>Eras are named background bands for stretches of story time — the Age of Sail, the Long Winter.</source>
        <translation>Las eras son bandas de fondo con nombre para tramos del tiempo de la historia: la Era de la Vela, el Largo Invierno.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Start year</source>
        <translation>Año de inicio</translation>
    </message>
    <message>
        <source>End year</source>
        <translation>Año de fin</translation>
    </message>
    <message>
        <source>Colour (#RRGGBB)</source>
        <translation>Color (#RRGGBB)</translation>
    </message>
    <message>
        <source>Remove Selected</source>
        <translation>Quitar selección</translation>
    </message>
    <message>
        <source>Eras</source>
        <translation>Eras</translation>
    </message>
    <message>
        <source>New Era</source>
        <translation>Era nueva</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageTimelineMarkersDialog</name>
    <message>
        <source>Manage Markers</source>
        <translation>Gestionar hitos</translation>
    </message>
    <message>
        <source>Add Marker</source>
        <translation>Añadir hito</translation>
    </message>
    <message>
        <source>Labelled vertical lines for pinned instants — the story&apos;s present, a deadline, an event.</source>
        <translation>Líneas verticales con etiqueta para instantes fijos: el presente de la historia, una fecha límite, un evento.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Ahora</translation>
    </message>
    <message>
        <source>Remove Selected</source>
        <translation>Quitar selección</translation>
    </message>
    <message>
        <source>Markers</source>
        <translation>Hitos</translation>
    </message>
    <message>
        <source>New Marker</source>
        <translation>Hito nuevo</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageTimelineViewPresetsDialog</name>
    <message>
        <source>Manage Timeline Presets</source>
        <translation>Gestionar ajustes predefinidos de la línea temporal</translation>
    </message>
    <message>
        <source>Your saved timeline presets. Create one with &quot;Save Current View as Preset…&quot;. The built-in presets are always available and are not listed here.</source>
        <translation>Tus ajustes predefinidos de la línea temporal guardados. Crea uno con «Guardar la vista actual como ajuste predefinido…». Los ajustes integrados están siempre disponibles y no aparecen aquí.</translation>
    </message>
    <message>
        <source>Timeline presets</source>
        <translation>Ajustes predefinidos de la línea temporal</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Rename Preset</source>
        <translation>Cambiar nombre del ajuste predefinido</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::ManageTimelinesDialog</name>
    <message>
        <source>Manage Timelines</source>
        <translation>Gestionar líneas temporales</translation>
    </message>
    <message>
        <source>Rename or delete a timeline. Create one from the Timeline dock (&quot;+ Timeline&quot;).</source>
        <translation>Cambia el nombre de una línea temporal o elimínala. Crea una desde el panel Línea temporal («+ Línea temporal»).</translation>
    </message>
    <message>
        <source>Timelines</source>
        <translation>Líneas temporales</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>Rename Timeline</source>
        <translation>Cambiar nombre de la línea temporal</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Delete the timeline &quot;%1&quot;?</source>
        <translation>¿Eliminar la línea temporal «%1»?</translation>
    </message>
    <message>
        <source>Delete the timeline &quot;%1&quot; and all its events?</source>
        <translation>¿Eliminar la línea temporal «%1» y todos sus eventos?</translation>
    </message>
    <message>
        <source>Delete Timeline</source>
        <translation>Eliminar línea temporal</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::TimelineConflictPanel</name>
    <message>
        <source>Conflicts</source>
        <translation>Conflictos</translation>
    </message>
    <message>
        <source>No timeline conflicts — your timeline is consistent.</source>
        <translation>No hay conflictos en la línea temporal: es coherente.</translation>
    </message>
    <message>
        <source>Jump to Event</source>
        <translation>Ir al evento</translation>
    </message>
    <message>
        <source>Jump to Event %1</source>
        <translation>Ir al evento %1</translation>
    </message>
    <message>
        <source>Copy Description</source>
        <translation>Copiar la descripción</translation>
    </message>
    <message>
        <source>Suggest Fix with AI…</source>
        <translation>Sugerir una corrección con IA…</translation>
    </message>
    <message>
        <source>Re-check Timeline</source>
        <translation>Volver a comprobar la línea temporal</translation>
    </message>
    <message>
        <source>Manage Continuity Rules…</source>
        <translation>Gestionar reglas de continuidad…</translation>
    </message>
    <message>
        <source>Checking the timeline…</source>
        <translation>Comprobando la línea temporal…</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::TimelineEventDialog</name>
    <message>
        <source>Timeline Event</source>
        <translation>Evento de la línea temporal</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Línea temporal</translation>
    </message>
    <message>
        <source>Parent event</source>
        <translation>Evento superior</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>Minuto</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source> d</source>
        <translation> d</translation>
    </message>
    <message>
        <source>Duration days</source>
        <translation>Días de duración</translation>
    </message>
    <message>
        <source> h</source>
        <translation> h</translation>
    </message>
    <message>
        <source>Duration hours</source>
        <translation>Horas de duración</translation>
    </message>
    <message>
        <source> m</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Duration minutes</source>
        <translation>Minutos de duración</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Date certainty</source>
        <translation>Certeza de la fecha</translation>
    </message>
    <message>
        <source>Exact date</source>
        <translation>Fecha exacta</translation>
    </message>
    <message>
        <source>Circa (approximate)</source>
        <translation>Hacia (aproximada)</translation>
    </message>
    <message>
        <source>Before this date</source>
        <translation>Antes de esta fecha</translation>
    </message>
    <message>
        <source>After this date</source>
        <translation>Después de esta fecha</translation>
    </message>
    <message>
        <source>Sometime during</source>
        <translation>En algún momento durante</translation>
    </message>
    <message>
        <source>How certain the date is; an uncertain date draws as a soft band, not a crisp point</source>
        <translation>Grado de certeza de la fecha; una fecha incierta se dibuja como una banda difusa, no como un punto nítido</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Participants</source>
        <translation>Participantes</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Escenas</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>What happens…</source>
        <translation>Qué ocurre…</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>Capa</translation>
    </message>
    <message>
        <source>Constraints</source>
        <translation>Restricciones</translation>
    </message>
    <message>
        <source>Relative constraints: a broken one is flagged in Conflicts, and moving the other event drags this one along. Select a row and press Delete to remove it.</source>
        <translation>Restricciones relativas: una que se incumple se señala en Conflictos, y mover el otro evento arrastra a este. Selecciona una fila y pulsa Supr para quitarla.</translation>
    </message>
    <message>
        <source>Constraint kind</source>
        <translation>Tipo de restricción</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Después</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
    <message>
        <source>During</source>
        <translation>Durante</translation>
    </message>
    <message>
        <source>Constraint target</source>
        <translation>Destino de la restricción</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>This event is</source>
        <translation>Este evento está</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(ninguno)</translation>
    </message>
    <message>
        <source>(untitled event)</source>
        <translation>(evento sin título)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::TimelinePanel</name>
    <message>
        <source>Untitled event</source>
        <translation>Evento sin título</translation>
    </message>
    <message>
        <source>c. </source>
        <translation>h. </translation>
    </message>
    <message>
        <source>before </source>
        <translation>antes de </translation>
    </message>
    <message>
        <source>after </source>
        <translation>después de </translation>
    </message>
    <message>
        <source>during </source>
        <translation>durante </translation>
    </message>
    <message>
        <source>Participants: %1</source>
        <translation>Participantes: %1</translation>
    </message>
    <message>
        <source>Location: %1</source>
        <translation>Lugar: %1</translation>
    </message>
    <message>
        <source>Linked scenes: %1</source>
        <translation>Escenas vinculadas: %1</translation>
    </message>
    <message>
        <source>No details</source>
        <translation>Sin detalles</translation>
    </message>
    <message>
        <source>All events</source>
        <translation>Todos los eventos</translation>
    </message>
    <message>
        <source>(No character)</source>
        <translation>(Sin personaje)</translation>
    </message>
    <message>
        <source>(No location)</source>
        <translation>(Sin lugar)</translation>
    </message>
    <message>
        <source>(No tag)</source>
        <translation>(Sin etiqueta)</translation>
    </message>
    <message>
        <source>(Ungrouped)</source>
        <translation>(Sin agrupar)</translation>
    </message>
    <message>
        <source>%1 hour</source>
        <comment>duration of an elided empty span on the timeline</comment>
        <translation>%1 hora</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <comment>duration of an elided empty span on the timeline</comment>
        <translation>%1 horas</translation>
    </message>
    <message>
        <source>%1 day</source>
        <comment>duration of an elided empty span on the timeline</comment>
        <translation>%1 día</translation>
    </message>
    <message>
        <source>%1 days</source>
        <comment>duration of an elided empty span on the timeline</comment>
        <translation>%1 días</translation>
    </message>
    <message>
        <source>%1 year</source>
        <comment>duration of an elided empty span on the timeline</comment>
        <translation>%1 año</translation>
    </message>
    <message>
        <source>%1 years</source>
        <comment>duration of an elided empty span on the timeline</comment>
        <translation>%1 años</translation>
    </message>
    <message>
        <source>Lifespans</source>
        <translation>Vidas</translation>
    </message>
    <message>
        <source>(untitled event)</source>
        <translation>(evento sin título)</translation>
    </message>
    <message>
        <source>No timelines yet</source>
        <translation>Todavía no hay líneas temporales</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 más</translation>
    </message>
    <message numerus="yes">
        <source>+%n more</source>
        <translation>
            <numerusform>+%n más</numerusform>
            <numerusform>+%n más</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 more</source>
        <translation>%1: %2 más</translation>
    </message>
</context>
<context>
    <name>iw::desktop::timeline::TimelineViewSettingsDialog</name>
    <message>
        <source>Timeline View Settings</source>
        <translation>Preferencias de la vista de la línea temporal</translation>
    </message>
    <message>
        <source>Comfortable</source>
        <translation>Holgada</translation>
    </message>
    <message>
        <source>Compact</source>
        <translation>Compacta</translation>
    </message>
    <message>
        <source>How tightly lanes and events pack</source>
        <translation>Lo juntos que se colocan carriles y eventos</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densidad</translation>
    </message>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automática</translation>
    </message>
    <message>
        <source>A fixed pill row height, or Auto to size from the text</source>
        <translation>Una altura de fila fija para las etiquetas, o Automática para ajustarla al texto</translation>
    </message>
    <message>
        <source>Row height</source>
        <translation>Altura de fila</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>The thickness of a duration bar on the axis, or Default</source>
        <translation>El grosor de una barra de duración sobre el eje, o Predeterminado</translation>
    </message>
    <message>
        <source>Bar thickness</source>
        <translation>Grosor de la barra</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Área</translation>
    </message>
    <message>
        <source>Stepped</source>
        <translation>Escalonada</translation>
    </message>
    <message>
        <source>How a quantitative series is drawn: a smooth line, a filled area, or a step function</source>
        <translation>Cómo se dibuja una serie cuantitativa: una línea suave, un área rellena o una función escalonada</translation>
    </message>
    <message>
        <source>Series shape</source>
        <translation>Forma de la serie</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Axis minor ticks</source>
        <translation>Marcas secundarias del eje</translation>
    </message>
    <message>
        <source>Density strip</source>
        <translation>Franja de densidad</translation>
    </message>
    <message>
        <source>Conflict marks</source>
        <translation>Marcas de conflicto</translation>
    </message>
    <message>
        <source>Ordinal (sequence) mode -- order events without dates</source>
        <translation>Modo ordinal (secuencia): ordenar los eventos sin fechas</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ttrpg::GenreToolsPanel</name>
    <message>
        <source>e.g. 3d6+2, 1d20, 4d6kh3</source>
        <translation>p. ej. 3d6+2, 1d20, 4d6kh3</translation>
    </message>
    <message>
        <source>Dice expression</source>
        <translation>Expresión de dados</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Tirar</translation>
    </message>
    <message>
        <source>Dice Roller</source>
        <translation>Tirador de dados</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasía</translation>
    </message>
    <message>
        <source>Harsh</source>
        <translation>Áspero</translation>
    </message>
    <message>
        <source>Elvish</source>
        <translation>Élfico</translation>
    </message>
    <message>
        <source>Name style</source>
        <translation>Estilo de nombre</translation>
    </message>
    <message>
        <source>Number of names</source>
        <translation>Número de nombres</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Generar</translation>
    </message>
    <message>
        <source>Generated names</source>
        <translation>Nombres generados</translation>
    </message>
    <message>
        <source>Name Generator</source>
        <translation>Generador de nombres</translation>
    </message>
    <message>
        <source>Number of words</source>
        <translation>Número de palabras</translation>
    </message>
    <message>
        <source>Generated words</source>
        <translation>Palabras generadas</translation>
    </message>
    <message>
        <source>Conlang Words</source>
        <translation>Palabras de lengua artificial</translation>
    </message>
    <message>
        <source>Consonants:</source>
        <translation>Consonantes:</translation>
    </message>
    <message>
        <source>Vowels:</source>
        <translation>Vocales:</translation>
    </message>
    <message>
        <source>Patterns:</source>
        <translation>Patrones:</translation>
    </message>
    <message>
        <source>Words:</source>
        <translation>Palabras:</translation>
    </message>
    <message>
        <source>Number of prompts</source>
        <translation>Número de ideas</translation>
    </message>
    <message>
        <source>Lore prompts</source>
        <translation>Ideas de trasfondo</translation>
    </message>
    <message>
        <source>Lore Prompts</source>
        <translation>Ideas de trasfondo</translation>
    </message>
    <message>
        <source>Combatant name</source>
        <translation>Nombre del combatiente</translation>
    </message>
    <message>
        <source>init </source>
        <translation>inic. </translation>
    </message>
    <message>
        <source>Initiative</source>
        <translation>Iniciativa</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Turn order</source>
        <translation>Orden de turnos</translation>
    </message>
    <message>
        <source>◀ Prev</source>
        <translation>◀ Ant.</translation>
    </message>
    <message>
        <source>Next ▶</source>
        <translation>Sig. ▶</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Initiative (Run Mode)</source>
        <translation>Iniciativa (modo partida)</translation>
    </message>
    <message>
        <source>party </source>
        <translation>grupo </translation>
    </message>
    <message>
        <source>Party size</source>
        <translation>Tamaño del grupo</translation>
    </message>
    <message>
        <source>level </source>
        <translation>nivel </translation>
    </message>
    <message>
        <source>Party level</source>
        <translation>Nivel del grupo</translation>
    </message>
    <message>
        <source>Foe name</source>
        <translation>Nombre del enemigo</translation>
    </message>
    <message>
        <source>XP </source>
        <translation>PX </translation>
    </message>
    <message>
        <source>Experience of one foe</source>
        <translation>Experiencia de un enemigo</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>Number of foes</source>
        <translation>Número de enemigos</translation>
    </message>
    <message>
        <source>Foes</source>
        <translation>Enemigos</translation>
    </message>
    <message>
        <source>Encounter Balance</source>
        <translation>Equilibrio del encuentro</translation>
    </message>
    <message>
        <source>Enter dice like 3d6+2, 1d20, or 4d6kh3 (keep highest 3).</source>
        <translation>Escribe dados como 3d6+2, 1d20 o 4d6kh3 (quedarse con los 3 más altos).</translation>
    </message>
    <message>
        <source>  %1%2</source>
        <translation>  %1%2</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&amp;nbsp;&amp;nbsp;(%2)</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&amp;nbsp;&amp;nbsp;(%2)</translation>
    </message>
    <message>
        <source>Save as Codex Entity…</source>
        <translation>Guardar como entidad del códice…</translation>
    </message>
    <message>
        <source>Save as Codex Entity</source>
        <translation>Guardar como entidad del códice</translation>
    </message>
    <message>
        <source>Create a category in the Codex first, then a generated name can be saved into it as an entity.</source>
        <translation>Crea primero una categoría en el códice; después podrás guardar en ella un nombre generado como entidad.</translation>
    </message>
    <message>
        <source>Add &quot;%1&quot; to category:</source>
        <translation>Añadir «%1» a la categoría:</translation>
    </message>
    <message>
        <source>%1  —  %2</source>
        <translation>%1  —  %2</translation>
    </message>
    <message>
        <source>Foe</source>
        <translation>Enemigo</translation>
    </message>
    <message>
        <source>%1x %2 — %3 XP each</source>
        <translation>%1x %2 — %3 PX cada uno</translation>
    </message>
    <message>
        <source>Difficulty: %1  ·  adjusted XP %2 (raw %3 × %4%)
Party budget — Easy %5 · Medium %6 · Hard %7 · Deadly %8
Suggested treasure: %9 gp</source>
        <translation>Dificultad: %1  ·  PX ajustados %2 (base %3 × %4%)
Presupuesto del grupo — Fácil %5 · Media %6 · Difícil %7 · Mortal %8
Tesoro sugerido: %9 po</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ttrpg::RandomTablesPanel</name>
    <message>
        <source>Your random tables. Select one to edit or roll on it.</source>
        <translation>Tus tablas aleatorias. Selecciona una para editarla o tirar en ella.</translation>
    </message>
    <message>
        <source>Random tables</source>
        <translation>Tablas aleatorias</translation>
    </message>
    <message>
        <source>No random tables yet.</source>
        <translation>Todavía no hay tablas aleatorias.</translation>
    </message>
    <message>
        <source>New Table…</source>
        <translation>Tabla nueva…</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Each outcome&apos;s weight is its relative chance -- weight 2 is twice as likely as weight 1.</source>
        <translation>El peso de cada resultado es su probabilidad relativa: peso 2 es el doble de probable que peso 1.</translation>
    </message>
    <message>
        <source>Outcomes</source>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Add Outcome</source>
        <translation>Añadir resultado</translation>
    </message>
    <message>
        <source>Remove Outcome</source>
        <translation>Quitar resultado</translation>
    </message>
    <message>
        <source>Roll on this table</source>
        <translation>Tirar en esta tabla</translation>
    </message>
    <message>
        <source>Select or create a table</source>
        <translation>Selecciona o crea una tabla</translation>
    </message>
    <message>
        <source>Add at least one outcome, then roll.</source>
        <translation>Añade al menos un resultado y después tira.</translation>
    </message>
    <message>
        <source>New Random Table</source>
        <translation>Tabla aleatoria nueva</translation>
    </message>
    <message>
        <source>Table name:</source>
        <translation>Nombre de la tabla:</translation>
    </message>
    <message>
        <source>Rename Table</source>
        <translation>Cambiar nombre de la tabla</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>Duplicate Table</source>
        <translation>Duplicar tabla</translation>
    </message>
    <message>
        <source>Delete Table</source>
        <translation>Eliminar tabla</translation>
    </message>
    <message>
        <source>Delete the table &quot;%1&quot;?</source>
        <translation>¿Eliminar la tabla «%1»?</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::ttrpg::StatBlocksPanel</name>
    <message>
        <source>Your stat blocks. Select one to edit it.</source>
        <translation>Tus fichas de estadísticas. Selecciona una para editarla.</translation>
    </message>
    <message>
        <source>Stat blocks</source>
        <translation>Fichas de estadísticas</translation>
    </message>
    <message>
        <source>New Stat Block…</source>
        <translation>Ficha de estadísticas nueva…</translation>
    </message>
    <message>
        <source>e.g. D&amp;D 5e (optional)</source>
        <translation>p. ej. D&amp;D 5e (opcional)</translation>
    </message>
    <message>
        <source>The game system this block is written for. Leave blank for a system-neutral block.</source>
        <translation>El sistema de juego para el que está escrita esta ficha. Déjalo en blanco para una ficha sin sistema concreto.</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Sistema:</translation>
    </message>
    <message>
        <source>Stat</source>
        <translation>Estadística</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Labelled statistics (AC, HP, ability scores, ...).</source>
        <translation>Estadísticas con etiqueta (CA, PG, puntuaciones de característica, ...).</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Estadísticas</translation>
    </message>
    <message>
        <source>Add Stat</source>
        <translation>Añadir estadística</translation>
    </message>
    <message>
        <source>Remove Stat</source>
        <translation>Quitar estadística</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Named actions, attacks, traits, or abilities.</source>
        <translation>Acciones, ataques, rasgos o habilidades con nombre.</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Acciones</translation>
    </message>
    <message>
        <source>Add Action</source>
        <translation>Añadir acción</translation>
    </message>
    <message>
        <source>Remove Action</source>
        <translation>Quitar acción</translation>
    </message>
    <message>
        <source>Tactics, lore, description…</source>
        <translation>Tácticas, trasfondo, descripción…</translation>
    </message>
    <message>
        <source>Freeform notes. Markdown is permitted.</source>
        <translation>Notas libres. Se admite Markdown.</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Select or create a stat block</source>
        <translation>Selecciona o crea una ficha de estadísticas</translation>
    </message>
    <message>
        <source>New Stat Block</source>
        <translation>Ficha de estadísticas nueva</translation>
    </message>
    <message>
        <source>e.g. Goblin</source>
        <translation>p. ej. Trasgo</translation>
    </message>
    <message>
        <source>Custom (system-neutral)</source>
        <translation>Personalizado (sin sistema concreto)</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>System template:</source>
        <translation>Plantilla del sistema:</translation>
    </message>
    <message>
        <source>Rename Stat Block</source>
        <translation>Cambiar nombre de la ficha de estadísticas</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>Duplicate Stat Block</source>
        <translation>Duplicar ficha de estadísticas</translation>
    </message>
    <message>
        <source>Delete Stat Block</source>
        <translation>Eliminar ficha de estadísticas</translation>
    </message>
    <message>
        <source>Delete the stat block &quot;%1&quot;?</source>
        <translation>¿Eliminar la ficha de estadísticas «%1»?</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::writingsystem::ArticulationPane</name>
    <message>
        <source>Channels are free paths, not graphs over time: a path can double back and close into a shape. Where two cross is a node; the route through the nodes becomes the glyph.</source>
        <translation>Los canales son trayectos libres, no gráficas en el tiempo: un trayecto puede volver sobre sí mismo y cerrarse en una forma. Donde dos se cruzan hay un nodo; el recorrido por los nodos se convierte en el glifo.</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Cerrado</translation>
    </message>
    <message>
        <source>Path (x,y x,y ...)</source>
        <translation>Trayecto (x,y x,y ...)</translation>
    </message>
    <message>
        <source>Articulation channels</source>
        <translation>Canales de articulación</translation>
    </message>
    <message>
        <source>Add channel</source>
        <translation>Añadir canal</translation>
    </message>
    <message>
        <source>Remove channel</source>
        <translation>Quitar canal</translation>
    </message>
    <message>
        <source>Marks on the selected channel</source>
        <translation>Marcas del canal seleccionado</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Marca</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Hasta</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Marks</source>
        <translation>Marcas</translation>
    </message>
    <message>
        <source>Add mark</source>
        <translation>Añadir marca</translation>
    </message>
    <message>
        <source>Remove mark</source>
        <translation>Quitar marca</translation>
    </message>
    <message>
        <source>Route:</source>
        <translation>Recorrido:</translation>
    </message>
    <message>
        <source>Nearest unclaimed node</source>
        <translation>Nodo libre más cercano</translation>
    </message>
    <message>
        <source>In time order</source>
        <translation>En orden temporal</translation>
    </message>
    <message>
        <source>Around the outside</source>
        <translation>Por el contorno</translation>
    </message>
    <message>
        <source>Nearest-unclaimed draws the way a hand moves -- always to the closest place it has not been.</source>
        <translation>El recorrido por el nodo libre más cercano dibuja como se mueve la mano: siempre hacia el lugar más próximo en el que aún no ha estado.</translation>
    </message>
    <message>
        <source>Route</source>
        <translation>Recorrido</translation>
    </message>
    <message>
        <source>Anchored ends</source>
        <translation>Extremos anclados</translation>
    </message>
    <message>
        <source>Start and end every glyph in the same places, so a connected script joins.</source>
        <translation>Empieza y termina cada glifo en los mismos puntos, para que una escritura ligada se una.</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Mostrar:</translation>
    </message>
    <message>
        <source>Channels and nodes</source>
        <translation>Canales y nodos</translation>
    </message>
    <message>
        <source>The route</source>
        <translation>El recorrido</translation>
    </message>
    <message>
        <source>The glyph</source>
        <translation>El glifo</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Use as the glyph&apos;s drawing</source>
        <translation>Usar como dibujo del glifo</translation>
    </message>
    <message>
        <source>Takes the derivation into the canvas as an ordinary editable stroke, so it can be adjusted by hand afterwards.</source>
        <translation>Lleva la derivación al lienzo como un trazo editable normal, para poder ajustarlo a mano después.</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>channel %1</source>
        <translation>canal %1</translation>
    </message>
</context>
<context>
    <name>iw::desktop::writingsystem::ArticulationStageView</name>
    <message>
        <source>Derivation</source>
        <translation>Derivación</translation>
    </message>
</context>
<context>
    <name>iw::desktop::writingsystem::GlyphCanvas</name>
    <message>
        <source>Glyph canvas</source>
        <translation>Lienzo del glifo</translation>
    </message>
    <message>
        <source>Snapped to %1.</source>
        <translation>Ajustado a %1.</translation>
    </message>
    <message>
        <source>Held to %1 degrees.</source>
        <translation>Fijado a %1 grados.</translation>
    </message>
    <message>
        <source>Select two or more points to align them.</source>
        <translation>Selecciona dos o más puntos para alinearlos.</translation>
    </message>
    <message>
        <source>Select three or more points to spread them out.</source>
        <translation>Selecciona tres o más puntos para repartirlos.</translation>
    </message>
    <message>
        <source>Simplified from %1 points to %2.</source>
        <translation>Simplificado de %1 puntos a %2.</translation>
    </message>
    <message>
        <source>Evened out from %1 points to %2.</source>
        <translation>Suavizado de %1 puntos a %2.</translation>
    </message>
    <message>
        <source>Select the point to split the stroke at.</source>
        <translation>Selecciona el punto por el que dividir el trazo.</translation>
    </message>
    <message>
        <source>Select a point on the active stroke.</source>
        <translation>Selecciona un punto del trazo activo.</translation>
    </message>
    <message>
        <source>There is nothing to cut off an end of the stroke.</source>
        <translation>No hay nada que recortar en un extremo del trazo.</translation>
    </message>
    <message>
        <source>There is no stroke after this one to join it to.</source>
        <translation>No hay ningún trazo después de este al que unirlo.</translation>
    </message>
</context>
<context>
    <name>iw::desktop::writingsystem::GlyphToolPalette</name>
    <message>
        <source>How many sides a polygon has, or spikes a star has.</source>
        <translation>Cuántos lados tiene un polígono, o cuántas puntas una estrella.</translation>
    </message>
    <message>
        <source>A star&apos;s inner radius, as a fraction of its outer one.</source>
        <translation>El radio interior de una estrella, como fracción del exterior.</translation>
    </message>
    <message>
        <source>How far a rounded rectangle&apos;s corners are arced.</source>
        <translation>Cuánto se redondean las esquinas de un rectángulo redondeado.</translation>
    </message>
    <message>
        <source>How many points a curve is drawn with. More is smoother and heavier to edit.</source>
        <translation>Con cuántos puntos se dibuja una curva. Más es más suave y más pesado de editar.</translation>
    </message>
    <message>
        <source>Sides:</source>
        <translation>Lados:</translation>
    </message>
    <message>
        <source>Star inner:</source>
        <translation>Interior de la estrella:</translation>
    </message>
    <message>
        <source>Corner:</source>
        <translation>Esquina:</translation>
    </message>
    <message>
        <source>Smoothness:</source>
        <translation>Suavidad:</translation>
    </message>
    <message>
        <source>Guides</source>
        <translation>Guías</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Constrain each segment to the script&apos;s angle increment.</source>
        <translation>Limitar cada segmento al incremento de ángulo de la escritura.</translation>
    </message>
    <message>
        <source>How near a target has to be to pull the point.</source>
        <translation>A qué distancia debe estar un objetivo para atraer el punto.</translation>
    </message>
    <message>
        <source>Symmetry</source>
        <translation>Simetría</translation>
    </message>
    <message>
        <source>Draw each stroke mirrored across the axis as well.</source>
        <translation>Dibujar también cada trazo reflejado sobre el eje.</translation>
    </message>
    <message>
        <source>Where the mirror axis sits across the glyph box.</source>
        <translation>Dónde queda el eje de simetría dentro de la caja del glifo.</translation>
    </message>
    <message>
        <source>Snap to:</source>
        <translation>Ajustar a:</translation>
    </message>
    <message>
        <source>Paint the drawing grid behind the glyph.</source>
        <translation>Pintar la cuadrícula de dibujo detrás del glifo.</translation>
    </message>
    <message>
        <source>Paint the script&apos;s named guides, such as its baseline.</source>
        <translation>Pintar las guías con nombre de la escritura, como su línea base.</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Reglas</translation>
    </message>
    <message>
        <source>Paint rulers along the top and left edges.</source>
        <translation>Pintar reglas a lo largo de los bordes superior e izquierdo.</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Mostrar:</translation>
    </message>
</context>
<context>
    <name>iw::desktop::writingsystem::StrokeListPanel</name>
    <message>
        <source>Strokes, in writing order</source>
        <translation>Trazos, en orden de escritura</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Trazos</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move this stroke earlier in the writing order</source>
        <translation>Mover este trazo antes en el orden de escritura</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Move this stroke later in the writing order</source>
        <translation>Mover este trazo después en el orden de escritura</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Duplicate this stroke</source>
        <translation>Duplicar este trazo</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Reflejar</translation>
    </message>
    <message>
        <source>Mirror this stroke across the middle of the glyph box</source>
        <translation>Reflejar este trazo sobre el centro de la caja del glifo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Delete this stroke</source>
        <translation>Eliminar este trazo</translation>
    </message>
    <message>
        <source>%1. %2 points</source>
        <translation>%1. %2 puntos</translation>
    </message>
    <message>
        <source> - closed</source>
        <translation> - cerrado</translation>
    </message>
    <message>
        <source> - hidden</source>
        <translation> - oculto</translation>
    </message>
    <message>
        <source> - locked</source>
        <translation> - bloqueado</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Desbloquear</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Bloquear</translation>
    </message>
    <message>
        <source>Simplify</source>
        <translation>Simplificar</translation>
    </message>
    <message>
        <source>Even out points</source>
        <translation>Igualar los puntos</translation>
    </message>
    <message>
        <source>Reverse direction</source>
        <translation>Invertir la dirección</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Split at selected point</source>
        <translation>Dividir en el punto seleccionado</translation>
    </message>
    <message>
        <source>Join with next</source>
        <translation>Unir con el siguiente</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
</context>
<context>
    <name>iw::desktop::writingsystem::WritingSystemEditor</name>
    <message>
        <source>Strokes</source>
        <translation>Trazos</translation>
    </message>
    <message>
        <source>Glyph</source>
        <translation>Glifo</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Generador</translation>
    </message>
    <message>
        <source>Trace</source>
        <translation>Calco</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Escritura</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transformar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Lengua:</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lengua</translation>
    </message>
    <message>
        <source>Script:</source>
        <translation>Escritura:</translation>
    </message>
    <message>
        <source>Name this writing system</source>
        <translation>Pon nombre a este sistema de escritura</translation>
    </message>
    <message>
        <source>Script name</source>
        <translation>Nombre de la escritura</translation>
    </message>
    <message>
        <source>Find a sound, root or word</source>
        <translation>Buscar un sonido, una raíz o una palabra</translation>
    </message>
    <message>
        <source>Filter the inventory</source>
        <translation>Filtrar el inventario</translation>
    </message>
    <message>
        <source>Only what is still undrawn</source>
        <translation>Solo lo que aún no está dibujado</translation>
    </message>
    <message>
        <source>Inventory</source>
        <translation>Inventario</translation>
    </message>
    <message>
        <source>Drawing:</source>
        <translation>Dibujando:</translation>
    </message>
    <message>
        <source>Unit being drawn</source>
        <translation>Unidad que se está dibujando</translation>
    </message>
    <message>
        <source>Every sound, syllable, root or word this language holds -- pick what to draw without leaving the canvas.</source>
        <translation>Cada sonido, sílaba, raíz o palabra que contiene esta lengua: elige qué dibujar sin salir del lienzo.</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>Letras</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>Piezas</translation>
    </message>
    <message>
        <source>Parts are the shapes a featural script assembles its letters from. Editing one changes every letter built from it.</source>
        <translation>Las piezas son las formas con las que una escritura de rasgos compone sus letras. Editar una cambia todas las letras construidas con ella.</translation>
    </message>
    <message>
        <source>Drawing letters or parts</source>
        <translation>Dibujar letras o piezas</translation>
    </message>
    <message>
        <source>Add part</source>
        <translation>Añadir pieza</translation>
    </message>
    <message>
        <source>Remove part</source>
        <translation>Quitar pieza</translation>
    </message>
    <message>
        <source>Next undrawn</source>
        <translation>Siguiente sin dibujar</translation>
    </message>
    <message>
        <source>Move on to the next unit with no glyph yet.</source>
        <translation>Pasar a la siguiente unidad que aún no tiene glifo.</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Copy the selected strokes, to reuse them in another glyph.</source>
        <translation>Copiar los trazos seleccionados para reutilizarlos en otro glifo.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Canvas status</source>
        <translation>Estado del lienzo</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>The sound, syllable, root or word this glyph writes, in the language&apos;s own terms.</source>
        <translation>El sonido, la sílaba, la raíz o la palabra que escribe este glifo, en los términos de la propia lengua.</translation>
    </message>
    <message>
        <source>Writes:</source>
        <translation>Escribe:</translation>
    </message>
    <message>
        <source>How that unit is spelled in Latin letters.</source>
        <translation>Cómo se escribe esa unidad en letras latinas.</translation>
    </message>
    <message>
        <source>Spelled:</source>
        <translation>Se escribe:</translation>
    </message>
    <message>
        <source>How far the pen advances after this glyph. Less overlaps them, more spaces them out.</source>
        <translation>Cuánto avanza la pluma tras este glifo. Menos los superpone, más los separa.</translation>
    </message>
    <message>
        <source>Advance:</source>
        <translation>Avance:</translation>
    </message>
    <message>
        <source>Ghost a neighbouring glyph behind this one, so a new letter can be matched to the ones it sits beside.</source>
        <translation>Mostrar en transparencia un glifo vecino detrás de este, para que una letra nueva pueda ajustarse a las que tiene al lado.</translation>
    </message>
    <message>
        <source>Compare with:</source>
        <translation>Comparar con:</translation>
    </message>
    <message>
        <source>What it derives from, why it is shaped this way</source>
        <translation>De qué deriva y por qué tiene esta forma</translation>
    </message>
    <message>
        <source>Notes:</source>
        <translation>Notas:</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nada</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>%1 (not drawn)</source>
        <translation>%1 (sin dibujar)</translation>
    </message>
    <message>
        <source>%1 of at least %2 drawn</source>
        <translation>%1 de al menos %2 dibujados</translation>
    </message>
    <message>
        <source>%1 of %2 drawn</source>
        <translation>%1 de %2 dibujados</translation>
    </message>
    <message>
        <source>Every unit in the inventory has a glyph.</source>
        <translation>Todas las unidades del inventario tienen glifo.</translation>
    </message>
    <message>
        <source>Copied %1 stroke(s).</source>
        <translation>%1 trazo(s) copiado(s).</translation>
    </message>
    <message>
        <source>Nothing has been copied yet.</source>
        <translation>Todavía no se ha copiado nada.</translation>
    </message>
    <message>
        <source>The glyph box&apos;s width divided by its height.</source>
        <translation>El ancho de la caja del glifo dividido por su altura.</translation>
    </message>
    <message>
        <source>Box aspect:</source>
        <translation>Proporción de la caja:</translation>
    </message>
    <message>
        <source>Where the writing line sits, as a fraction down the glyph box. Below it is the room a descending tail has, so it is not at the foot of the box.</source>
        <translation>Dónde queda la línea de escritura, como fracción desde arriba de la caja del glifo. Lo que queda por debajo es el espacio para un trazo descendente, así que no está al pie de la caja.</translation>
    </message>
    <message>
        <source>Writing line:</source>
        <translation>Línea de escritura:</translation>
    </message>
    <message>
        <source>How many divisions the drawing grid has; 0 for none.</source>
        <translation>Cuántas divisiones tiene la cuadrícula de dibujo; 0 para ninguna.</translation>
    </message>
    <message>
        <source>Grid:</source>
        <translation>Cuadrícula:</translation>
    </message>
    <message>
        <source>Hold points to the grid</source>
        <translation>Ajustar los puntos a la cuadrícula</translation>
    </message>
    <message>
        <source>Pull each drawn point onto the nearest grid intersection. The grid is drawn either way -- seeing it and being held to it are separate choices.</source>
        <translation>Llevar cada punto dibujado a la intersección más cercana de la cuadrícula. La cuadrícula se dibuja en cualquier caso: verla y ajustarse a ella son opciones distintas.</translation>
    </message>
    <message>
        <source>The angle a drawn segment is held to when angle snapping is on; 0 for free angles. Scripts built on a fixed set of strokes use 45 or 30.</source>
        <translation>El ángulo al que se ajusta un segmento dibujado cuando el ajuste de ángulo está activado; 0 para ángulos libres. Las escrituras basadas en un conjunto fijo de trazos usan 45 o 30.</translation>
    </message>
    <message>
        <source>Angle step:</source>
        <translation>Paso de ángulo:</translation>
    </message>
    <message>
        <source>Guide</source>
        <translation>Guía</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>At</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Snaps</source>
        <translation>Ajusta</translation>
    </message>
    <message>
        <source>Guides</source>
        <translation>Guías</translation>
    </message>
    <message>
        <source>Guides:</source>
        <translation>Guías:</translation>
    </message>
    <message>
        <source>Add guide</source>
        <translation>Añadir guía</translation>
    </message>
    <message>
        <source>Remove guide</source>
        <translation>Quitar guía</translation>
    </message>
    <message>
        <source>Pin every glyph&apos;s ends</source>
        <translation>Fijar los extremos de cada glifo</translation>
    </message>
    <message>
        <source>What makes a connected script connect: one glyph&apos;s end anchor is the next one&apos;s start.</source>
        <translation>Lo que hace que una escritura ligada se una: el ancla final de un glifo es el inicio del siguiente.</translation>
    </message>
    <message>
        <source>No glyph descends below the line</source>
        <translation>Ningún glifo baja de la línea</translation>
    </message>
    <message>
        <source>A real constraint of a design that flips symbols: a flip across the horizontal axis stays clean only when nothing hangs below the line.</source>
        <translation>Una restricción real de un diseño que voltea símbolos: un volteo sobre el eje horizontal solo queda limpio cuando nada cuelga por debajo de la línea.</translation>
    </message>
    <message>
        <source>Nib width:</source>
        <translation>Ancho de la plumilla:</translation>
    </message>
    <message>
        <source>Nib angle:</source>
        <translation>Ángulo de la plumilla:</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Uniforme</translation>
    </message>
    <message>
        <source>As drawn</source>
        <translation>Como se dibujó</translation>
    </message>
    <message>
        <source>From the shape</source>
        <translation>Según la forma</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>From-the-shape swells on a pull and thins on a push, so a script drawn with a mouse -- which records no pressure -- still looks written.</source>
        <translation>«Según la forma» engrosa al tirar y adelgaza al empujar, así que una escritura dibujada con ratón, que no registra presión, sigue pareciendo manuscrita.</translation>
    </message>
    <message>
        <source>Width varies:</source>
        <translation>El ancho varía:</translation>
    </message>
    <message>
        <source>Taper:</source>
        <translation>Afinado:</translation>
    </message>
    <message>
        <source>A slow wander along the line, seeded per glyph -- so a word renders identically everywhere it appears.</source>
        <translation>Una oscilación lenta a lo largo de la línea, con semilla por glifo, para que una palabra se vea igual en todos los sitios en que aparece.</translation>
    </message>
    <message>
        <source>Tremor:</source>
        <translation>Temblor:</translation>
    </message>
    <message>
        <source>Apply to:</source>
        <translation>Aplicar a:</translation>
    </message>
    <message>
        <source>The selection</source>
        <translation>La selección</translation>
    </message>
    <message>
        <source>This glyph</source>
        <translation>Este glifo</translation>
    </message>
    <message>
        <source>Every glyph</source>
        <translation>Todos los glifos</translation>
    </message>
    <message>
        <source>Every glyph is the one to reach for when a letterform decision changes after the alphabet is half drawn.</source>
        <translation>«Todos los glifos» es la opción a la que recurrir cuando una decisión sobre la forma de las letras cambia con el alfabeto a medio dibujar.</translation>
    </message>
    <message>
        <source>Flip across the vertical axis</source>
        <translation>Voltear sobre el eje vertical</translation>
    </message>
    <message>
        <source>Flip across the horizontal axis</source>
        <translation>Voltear sobre el eje horizontal</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Girar</translation>
    </message>
    <message>
        <source>Rotate back</source>
        <translation>Girar al revés</translation>
    </message>
    <message>
        <source>Degrees:</source>
        <translation>Grados:</translation>
    </message>
    <message>
        <source>Scale up</source>
        <translation>Agrandar</translation>
    </message>
    <message>
        <source>Scale down</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>Factor:</source>
        <translation>Factor:</translation>
    </message>
    <message>
        <source>Slant</source>
        <translation>Inclinar</translation>
    </message>
    <message>
        <source>Shear</source>
        <translation>Sesgar</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Ángulo:</translation>
    </message>
    <message>
        <source>Align and spread act on the selected points, so select some first with the marquee or the lasso.</source>
        <translation>Alinear y repartir actúan sobre los puntos seleccionados, así que selecciona antes algunos con el marco o el lazo.</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>En medio</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Spread across</source>
        <translation>Repartir a lo ancho</translation>
    </message>
    <message>
        <source>Spread down</source>
        <translation>Repartir a lo alto</translation>
    </message>
    <message>
        <source>Part %1</source>
        <translation>Pieza %1</translation>
    </message>
    <message>
        <source>Switch to Parts to remove one.</source>
        <translation>Cambia a Piezas para quitar una.</translation>
    </message>
    <message>
        <source>Remove a part</source>
        <translation>Quitar una pieza</translation>
    </message>
    <message>
        <source>%1 letter(s) are assembled from this part and will lose it.</source>
        <translation>%1 letra(s) se componen con esta pieza y la perderán.</translation>
    </message>
    <message>
        <source>Across</source>
        <translation>A lo ancho</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>A lo alto</translation>
    </message>
    <message>
        <source>There are no glyphs to transform yet.</source>
        <translation>Todavía no hay glifos que transformar.</translation>
    </message>
    <message>
        <source>Transformed %1 glyph(s).</source>
        <translation>%1 glifo(s) transformado(s).</translation>
    </message>
    <message>
        <source>A script exported as JSON carries its glyphs AND the generator&apos;s inputs, so it can be adjusted after it is imported rather than only redrawn. The SVG shapes are pictures of it.</source>
        <translation>Una escritura exportada como JSON lleva sus glifos Y los datos del generador, de modo que se puede ajustar tras importarla en lugar de tener que volver a dibujarla. Las formas SVG son imágenes de ella.</translation>
    </message>
    <message>
        <source>Export the script (JSON)...</source>
        <translation>Exportar la escritura (JSON)...</translation>
    </message>
    <message>
        <source>Import a script (JSON)...</source>
        <translation>Importar una escritura (JSON)...</translation>
    </message>
    <message>
        <source>Replaces this language&apos;s writing system. One undo step.</source>
        <translation>Sustituye el sistema de escritura de esta lengua. Un solo paso de deshacer.</translation>
    </message>
    <message>
        <source>Specimen columns:</source>
        <translation>Columnas de la muestra:</translation>
    </message>
    <message>
        <source>Export a specimen sheet (SVG)...</source>
        <translation>Exportar una hoja de muestra (SVG)...</translation>
    </message>
    <message>
        <source>Export this glyph (SVG)...</source>
        <translation>Exportar este glifo (SVG)...</translation>
    </message>
    <message>
        <source>Export the preview passage (SVG)...</source>
        <translation>Exportar el pasaje de vista previa (SVG)...</translation>
    </message>
    <message>
        <source>Trace a scan or photograph of a drawing into strokes. The result is a very good first draft, never a final answer -- it lands in the canvas as an ordinary editable glyph.</source>
        <translation>Calca en trazos un escaneado o una foto de un dibujo. El resultado es un primer borrador muy bueno, nunca una respuesta definitiva: llega al lienzo como un glifo editable normal.</translation>
    </message>
    <message>
        <source>Load a reference image...</source>
        <translation>Cargar una imagen de referencia...</translation>
    </message>
    <message>
        <source>Ink threshold:</source>
        <translation>Umbral de tinta:</translation>
    </message>
    <message>
        <source>The drawing is dark on light</source>
        <translation>El dibujo es oscuro sobre claro</translation>
    </message>
    <message>
        <source>Simplify to:</source>
        <translation>Simplificar a:</translation>
    </message>
    <message>
        <source>Show through:</source>
        <translation>Transparencia:</translation>
    </message>
    <message>
        <source>Pin to the window</source>
        <translation>Fijar a la ventana</translation>
    </message>
    <message>
        <source>Trace into strokes</source>
        <translation>Calcar en trazos</translation>
    </message>
    <message>
        <source>Type a passage to read it back in the script</source>
        <translation>Escribe un pasaje para leerlo en la escritura</translation>
    </message>
    <message>
        <source>The passage in the script</source>
        <translation>El pasaje en la escritura</translation>
    </message>
    <message>
        <source>There is nothing to export yet.</source>
        <translation>Todavía no hay nada que exportar.</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>No se ha podido escribir %1: %2</translation>
    </message>
    <message>
        <source>Wrote %1.</source>
        <translation>Se ha escrito %1.</translation>
    </message>
    <message>
        <source>Choose a language first.</source>
        <translation>Elige primero una lengua.</translation>
    </message>
    <message>
        <source>Export the script</source>
        <translation>Exportar la escritura</translation>
    </message>
    <message>
        <source>Script files (*.json)</source>
        <translation>Archivos de escritura (*.json)</translation>
    </message>
    <message>
        <source>Export a specimen sheet</source>
        <translation>Exportar una hoja de muestra</translation>
    </message>
    <message>
        <source>SVG files (*.svg)</source>
        <translation>Archivos SVG (*.svg)</translation>
    </message>
    <message>
        <source>This glyph has not been drawn yet.</source>
        <translation>Este glifo todavía no se ha dibujado.</translation>
    </message>
    <message>
        <source>Export this glyph</source>
        <translation>Exportar este glifo</translation>
    </message>
    <message>
        <source>Export the passage</source>
        <translation>Exportar el pasaje</translation>
    </message>
    <message>
        <source>Import a script</source>
        <translation>Importar una escritura</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>No se ha podido leer %1: %2</translation>
    </message>
    <message>
        <source>That file is not a script: %1</source>
        <translation>Ese archivo no es una escritura: %1</translation>
    </message>
    <message>
        <source>It is larger than %1 MB.</source>
        <translation>Ocupa más de %1 MB.</translation>
    </message>
    <message>
        <source>This replaces %1&apos;s writing system, including its %2 glyph(s). It is one undo step.</source>
        <translation>Esto sustituye el sistema de escritura de %1, incluidos sus %2 glifo(s). Es un solo paso de deshacer.</translation>
    </message>
    <message>
        <source>Imported %1 glyph(s).</source>
        <translation>%1 glifo(s) importado(s).</translation>
    </message>
    <message>
        <source>Choose a drawing to trace</source>
        <translation>Elige un dibujo para calcar</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</translation>
    </message>
    <message>
        <source>That file could not be read as an image.</source>
        <translation>No se ha podido leer ese archivo como imagen.</translation>
    </message>
    <message>
        <source>Loaded %1 by %2.</source>
        <translation>Cargada una imagen de %1 × %2.</translation>
    </message>
    <message>
        <source>Load a reference image first.</source>
        <translation>Carga primero una imagen de referencia.</translation>
    </message>
    <message>
        <source>Nothing was traced. Try moving the ink threshold, or check whether the drawing is light on dark.</source>
        <translation>No se ha calcado nada. Prueba a mover el umbral de tinta o comprueba si el dibujo es claro sobre oscuro.</translation>
    </message>
    <message>
        <source>Traced %1 stroke(s). Adjust them like any others.</source>
        <translation>%1 trazo(s) calcado(s). Ajústalos como cualquier otro.</translation>
    </message>
    <message>
        <source>Draw a glyph and type a passage to read it back in the script.</source>
        <translation>Dibuja un glifo y escribe un pasaje para leerlo en la escritura.</translation>
    </message>
    <message>
        <source>Nothing to show yet.</source>
        <translation>Todavía no hay nada que mostrar.</translation>
    </message>
</context>
</TS>
