-- Metadata of the requirements database.

INSERT INTO metagegevens (sleutel, waarde) VALUES
  ('inhoud', 'Voorbeeldgegevens voor het bouwen en testen van Korvelind 3. De codes en namen '
             || 'van plantengemeenschappen, doeltypen en bodemeenheden volgen de gangbare '
             || 'Nederlandse indelingen, maar alle vereisten, grenzen, functies en meetreeksen '
             || 'zijn verzonnen: het zijn geen metingen en geen vastgestelde vereisten.'),
  ('schemaversie', '3'),
  ('naam', 'VereistenKorvelind3'),
  ('bron', 'data/requirements/*.sql in de broncode van Korvelind');
